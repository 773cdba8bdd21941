// Everything the main window remembers between commands: the chosen names,
// the source while it is searched, the candidates and the values bound to
// its controls. The dialog holds it as a base, so these stay its members.
#pragma once

#include <cstdint>
#include <string>

#include "search/ByteSource.h"
#include "search/CandidateTable.h"
#include "search/WaveBlock.h"

namespace wavelode {

// Plain data: nothing here is initialised but m_nSliderPos, as in the window,
// where a browse and search writes the rest before anything reads it.
struct WaveScanState {
  std::wstring m_strPathName;  // last path chosen to open or to save
  std::wstring m_strOpenName;  // name of the last file chosen to open
  std::wstring m_strFileExt;   // extension (no dot) of the last chosen path
  WaveBlock m_block;           // unused: the search reads through a window of its own
  std::int32_t m_nWave;        // wave on show, 0..7
  // The source being searched; it belongs to the browse command, which
  // closes it whatever way it leaves. Null outside a search.
  ByteSource* m_pFile = nullptr;
  std::wstring m_strFileTitle;  // last opened name without its last extension
  CandidateTable m_candidates;  // inline: no allocation for candidates

  // Pushed to the controls all at once (WaveScanView::UpdateBoundValues).
  std::wstring m_strFileName;
  std::wstring m_strWaveNo;
  int m_nSliderPos = 0;
  std::int64_t m_nFileSize;  // size of the source as measured
  double m_dScale;           // bytes per trackbar step
  std::wstring m_strPosition;
  std::wstring m_strCandidate;
  std::wstring m_strScore;
};

// The 32 samples of wave m_nWave of the current candidate.
inline const std::uint8_t* WaveOnShow(const WaveScanState& state) {
  const Candidate& candidate = state.m_candidates.entries[state.m_candidates.current];
  return candidate.samples.data() + state.m_nWave * kWaveLength;
}

}  // namespace wavelode
