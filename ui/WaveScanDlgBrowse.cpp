// Candidate browsing: showing one candidate and stepping through candidates and waves.
#include "ui/WaveScanDlg.h"

namespace wavelode {

void CWaveScanDlg::ShowCandidate(int) {}

void CWaveScanDlg::UpdateCandidateButtons() {}

void CWaveScanDlg::UpdateWaveButtons() {}

void CWaveScanDlg::OnPrevCandidate() {}

void CWaveScanDlg::OnNextCandidate() {}

void CWaveScanDlg::OnWavePlus() {}

void CWaveScanDlg::OnWaveMinus() {}

}  // namespace wavelode
