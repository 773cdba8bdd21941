// Save command: the candidate on show as a preset bank or a raw dump.
#include "ui/WaveScanDlg.h"

namespace wavelode {

void CWaveScanDlg::OnSave() {}

}  // namespace wavelode
