// Wave view: the wave on show as 32 bars on black in the view control.
#include "ui/WaveScanDlg.h"

namespace wavelode {

void CWaveScanDlg::DrawWave() {}

void CWaveScanDlg::ClearWaveView() {}

}  // namespace wavelode
