// Candidate browsing: showing one candidate and stepping through candidates and waves.
#include "ui/WaveScanDlg.h"

#include "ui/DisplayTexts.h"
#include "ui/NavigationButtons.h"

namespace wavelode {

void CWaveScanDlg::ShowCandidate(int index) {
  const Candidate& candidate = m_candidates.entries[index];
  m_listWaves.ResetContent();
  m_strCandidate = CandidateText(index, m_candidates.count);
  m_strScore = ScoreText(candidate.score);
  // Also pushes the candidate and score texts set just above.
  ShowPosition(candidate.position);
  for (int wave = 0; wave < kWaveCount; ++wave) {
    m_listWaves.AddString(WaveLineText(wave + 1, candidate.samples.data() + wave * kWaveLength));
  }
  m_nWave = 0;
  m_candidates.current = index;
  UpdateCandidateButtons();
  UpdateWaveButtons();
  DrawWave();
}

void CWaveScanDlg::UpdateCandidateButtons() {
  const CandidateButtons buttons = CandidateButtonsFor(m_candidates.current, m_candidates.count);
  m_btnPrev.EnableWindow(buttons.previous);
  m_btnNext.EnableWindow(buttons.next);
}

void CWaveScanDlg::UpdateWaveButtons() {
  const WaveButtons buttons = WaveButtonsFor(m_nWave);
  m_btnWavePlus.EnableWindow(buttons.plus);
  m_btnWaveMinus.EnableWindow(buttons.minus);
}

void CWaveScanDlg::OnPrevCandidate() {
  m_candidates.current = StepCandidate(m_candidates.current, -1, m_candidates.count);
  UpdateCandidateButtons();
  ShowCandidate(m_candidates.current);
}

void CWaveScanDlg::OnNextCandidate() {
  m_candidates.current = StepCandidate(m_candidates.current, +1, m_candidates.count);
  UpdateCandidateButtons();
  ShowCandidate(m_candidates.current);
}

void CWaveScanDlg::OnWavePlus() {
  m_nWave = StepWave(m_nWave, +1);
  UpdateWaveButtons();
  DrawWave();
}

void CWaveScanDlg::OnWaveMinus() {
  m_nWave = StepWave(m_nWave, -1);
  UpdateWaveButtons();
  DrawWave();
}

}  // namespace wavelode
