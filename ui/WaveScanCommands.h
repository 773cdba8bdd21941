// The main window's commands and operations, in the order the window runs
// them, over its state and a view of its controls: browse and search, the
// position display, candidate and wave browsing, the wave view and save.
#pragma once

#include <cstdint>
#include <functional>

#include "search/TaskRunner.h"
#include "search/WaveSearch.h"
#include "ui/MessageTexts.h"
#include "ui/WaveScanState.h"
#include "ui/WaveScanView.h"

namespace wavelode {

class WaveScanCommands : private SearchProgress {
 public:
  // `now` reads a monotonic clock in milliseconds; it paces the position
  // display during a search. `state` and `view` must outlive this object.
  // `runner` runs the search's slices (null: all on this thread).
  WaveScanCommands(WaveScanState& state, WaveScanView& view, std::function<std::int64_t()> now,
                   TaskRunner* runner = nullptr);

  // Asks for a file, opens it, resets the window and searches it. Cancelling
  // changes nothing; a file that does not open is reported and leaves the
  // earlier candidates browsable. The source is closed before this returns.
  void OnBrowseAndSearch();
  // Searches the open source m_pFile, reports the outcome and, if something
  // was found, enables Save and shows the best candidate.
  void SearchWaves();
  // Position text and trackbar for byte offset `position`, pushed at once.
  void ShowPosition(std::int32_t position) override;

  // Shows candidate `index` (0-based) from its wave 1.
  void ShowCandidate(int index);
  void UpdateCandidateButtons();
  void UpdateWaveButtons();
  // Each step stays at its limit and redraws there.
  void OnPrevCandidate();
  void OnNextCandidate();
  void OnWavePlus();
  void OnWaveMinus();

  // Draws the wave on show and shows its number; a view that cannot be drawn
  // on is reported and keeps the number as it was.
  void DrawWave();
  // Selects wave 1 of candidate 0, zeroes that candidate's samples and
  // blanks the view.
  void ClearWaveView();

  // Asks for a name and saves the candidate on show: the bank for the
  // extension "fxb", the dump for any other. Cancelling changes nothing.
  void OnSave();

  // The state of the window when it opens and before every search.
  void DisableNavigationAndSave();

 private:
  void Show(const UserMessage& message);

  WaveScanState& m_state;
  WaveScanView& m_view;
  std::function<std::int64_t()> m_now;
  TaskRunner* m_runner;
};

// A monotonic clock in milliseconds, for the window's position display.
std::int64_t MonotonicMilliseconds();

}  // namespace wavelode
