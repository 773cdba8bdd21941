// Candidate browsing: the dialog's operations and step handlers hand over to
// the commands; the list box steps of the view are kept here.
#include "ui/WaveScanDlg.h"

namespace wavelode {

void CWaveScanDlg::ShowCandidate(int index) {
  m_commands.ShowCandidate(index);
}

void CWaveScanDlg::UpdateCandidateButtons() {
  m_commands.UpdateCandidateButtons();
}

void CWaveScanDlg::UpdateWaveButtons() {
  m_commands.UpdateWaveButtons();
}

void CWaveScanDlg::OnPrevCandidate() {
  m_commands.OnPrevCandidate();
}

void CWaveScanDlg::OnNextCandidate() {
  m_commands.OnNextCandidate();
}

void CWaveScanDlg::OnWavePlus() {
  m_commands.OnWavePlus();
}

void CWaveScanDlg::OnWaveMinus() {
  m_commands.OnWaveMinus();
}

void CWaveScanDlg::ResetWaveList() {
  m_listWaves.ResetContent();
}

void CWaveScanDlg::AddWaveListLine(const std::wstring& line) {
  m_listWaves.AddString(line);
}

}  // namespace wavelode
