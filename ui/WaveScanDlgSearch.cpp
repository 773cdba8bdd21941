// Browse-and-search command: choose a file, reset the window, run the search.
#include "ui/WaveScanDlg.h"

namespace wavelode {

void CWaveScanDlg::OnBrowseAndSearch() {}

void CWaveScanDlg::SearchWaves() {}

void CWaveScanDlg::ShowPosition(std::int32_t) {}

}  // namespace wavelode
