// The commands call the view in the same order as the window updates its
// controls, so what the user sees between two calls is pinned by the tests.
#include "ui/WaveScanCommands.h"

#include <chrono>
#include <optional>
#include <utility>

#include "base/PathParts.h"
#include "ui/DisplayTexts.h"
#include "ui/NavigationButtons.h"
#include "ui/PositionSlider.h"
#include "ui/ProgressThrottle.h"

namespace wavelode {

namespace {

// Passes the search's positions on to the window's display at most about 30
// times a second: redrawing the texts and the trackbar for every probed block
// would make the display, not the search, the slow part. Flush shows the last
// position reported if it was held back.
class ThrottledDisplay : public SearchProgress {
 public:
  ThrottledDisplay(SearchProgress& display, const std::function<std::int64_t()>& now)
      : m_display(display), m_now(now) {}

  void ShowPosition(std::int32_t position) override {
    if (m_throttle.ShouldShow(position, m_now())) m_display.ShowPosition(position);
  }

  void Flush() {
    if (std::optional<std::int32_t> last = m_throttle.TakeUnshown()) m_display.ShowPosition(*last);
  }

 private:
  SearchProgress& m_display;
  const std::function<std::int64_t()>& m_now;
  ProgressThrottle m_throttle;
};

// The browse command's source: open from OnSource until the command returns,
// by whatever way it leaves, and never left behind in m_pFile.
class SourceInUse {
 public:
  explicit SourceInUse(WaveScanState& state) : m_state(state) {}
  ~SourceInUse() {
    m_source.reset();
    m_state.m_pFile = nullptr;
  }
  SourceInUse(const SourceInUse&) = delete;
  SourceInUse& operator=(const SourceInUse&) = delete;

  std::unique_ptr<ByteSource>* Slot() { return &m_source; }
  void OnSource() { m_state.m_pFile = m_source.get(); }

 private:
  WaveScanState& m_state;
  std::unique_ptr<ByteSource> m_source;
};

FileDialogRequest OpenSourceRequest() {
  FileDialogRequest request;
  request.open = true;
  request.filter = L"All (*.*)|*.*|";
  // Both flags as the save dialog has them; the overwrite prompt has no
  // effect when opening.
  request.hideReadOnly = true;
  request.promptOverwrite = true;
  return request;
}

FileDialogRequest SaveRequest(const std::wstring& proposedName) {
  FileDialogRequest request;
  request.open = false;
  request.defaultExtension = L"fxb";
  request.initialName = proposedName;
  request.filter = L"Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|";
  request.hideReadOnly = true;
  request.promptOverwrite = true;
  return request;
}

}  // namespace

std::int64_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

WaveScanCommands::WaveScanCommands(WaveScanState& state, WaveScanView& view,
                                   std::function<std::int64_t()> now, TaskRunner* runner)
    : m_state(state), m_view(view), m_now(std::move(now)), m_runner(runner) {}

void WaveScanCommands::Show(const UserMessage& message) {
  m_view.ShowMessage(message.text, message.type);
}

void WaveScanCommands::OnBrowseAndSearch() {
  const std::optional<std::wstring> chosen = m_view.AskFileName(OpenSourceRequest());
  if (!chosen) return;

  const ChosenFileNames names = SplitChosenPath(*chosen);
  m_state.m_strFileExt = names.extension;
  m_state.m_strOpenName = names.name;
  m_state.m_strPathName = *chosen;
  m_state.m_strFileTitle = names.title;

  SourceInUse source(m_state);
  const FileError error = m_view.OpenSource(m_state.m_strPathName, source.Slot());
  if (error != FileError::kNone) {
    // Nothing of the window changes: earlier candidates stay browsable.
    Show(SourceErrorMessage(error, m_state.m_strPathName));
    return;
  }
  source.OnSource();

  m_state.m_strFileName = m_state.m_strOpenName;
  m_view.UpdateBoundValues();
  m_view.ResetWaveList();
  ClearWaveView();

  m_state.m_nFileSize = m_state.m_pFile->Size();
  m_state.m_dScale = SliderScale(m_state.m_nFileSize);

  DisableNavigationAndSave();
  SearchWaves();
}

void WaveScanCommands::SearchWaves() {
  ThrottledDisplay display(*this, m_now);
  SearchOptions options;
  options.runner = m_runner;
  const SearchOutcome outcome =
      wavelode::SearchWaves(*m_state.m_pFile, m_state.m_candidates, &display, options);
  // The report box must find the last position on show.
  display.Flush();

  // A source that failed part way leaves nothing: the search emptied the
  // table, and the list, the view and the buttons were cleared before it.
  if (!outcome.readError.empty()) {
    Show(ReadErrorMessage(m_state.m_strPathName));
    return;
  }
  Show(SearchReportMessage(outcome));
  if (!outcome.found) return;
  // ShowCandidate sets the other four buttons for candidate 1, wave 1.
  m_view.EnableButton(WaveScanButton::kSave, true);
  ShowCandidate(0);
}

void WaveScanCommands::ShowPosition(std::int32_t position) {
  m_state.m_strPosition = PositionText(position, m_state.m_nFileSize);
  m_state.m_nSliderPos = SliderPosition(position, m_state.m_dScale);
  m_view.UpdateBoundValues();
}

void WaveScanCommands::ShowCandidate(int index) {
  const Candidate& candidate = m_state.m_candidates.entries[index];
  m_view.ResetWaveList();
  m_state.m_strCandidate = CandidateText(index, m_state.m_candidates.count);
  m_state.m_strScore = ScoreText(candidate.score);
  // Also pushes the candidate and score texts set just above.
  ShowPosition(candidate.position);
  for (int wave = 0; wave < kWaveCount; ++wave) {
    m_view.AddWaveListLine(WaveLineText(wave + 1, candidate.samples.data() + wave * kWaveLength));
  }
  m_state.m_nWave = 0;
  m_state.m_candidates.current = index;
  UpdateCandidateButtons();
  UpdateWaveButtons();
  DrawWave();
}

void WaveScanCommands::UpdateCandidateButtons() {
  const CandidateButtons buttons =
      CandidateButtonsFor(m_state.m_candidates.current, m_state.m_candidates.count);
  m_view.EnableButton(WaveScanButton::kPrevCandidate, buttons.previous);
  m_view.EnableButton(WaveScanButton::kNextCandidate, buttons.next);
}

void WaveScanCommands::UpdateWaveButtons() {
  const WaveButtons buttons = WaveButtonsFor(m_state.m_nWave);
  m_view.EnableButton(WaveScanButton::kWavePlus, buttons.plus);
  m_view.EnableButton(WaveScanButton::kWaveMinus, buttons.minus);
}

void WaveScanCommands::OnPrevCandidate() {
  CandidateTable& table = m_state.m_candidates;
  table.current = StepCandidate(table.current, -1, table.count);
  UpdateCandidateButtons();
  ShowCandidate(table.current);
}

void WaveScanCommands::OnNextCandidate() {
  CandidateTable& table = m_state.m_candidates;
  table.current = StepCandidate(table.current, +1, table.count);
  UpdateCandidateButtons();
  ShowCandidate(table.current);
}

void WaveScanCommands::OnWavePlus() {
  m_state.m_nWave = StepWave(m_state.m_nWave, +1);
  UpdateWaveButtons();
  DrawWave();
}

void WaveScanCommands::OnWaveMinus() {
  m_state.m_nWave = StepWave(m_state.m_nWave, -1);
  UpdateWaveButtons();
  DrawWave();
}

void WaveScanCommands::DrawWave() {
  if (!m_view.BlankWaveView()) {
    Show(NoDeviceContextMessage());
    return;
  }
  m_state.m_strWaveNo = WaveNumberText(m_state.m_nWave);
  m_view.UpdateBoundValues();
  m_view.DrawWaveBars(WaveOnShow(m_state));
}

void WaveScanCommands::ClearWaveView() {
  m_state.m_nWave = 0;
  m_state.m_candidates.current = 0;
  m_state.m_candidates.entries[0].samples.fill(0);
  // A view that cannot be drawn on stays as it is, without a word.
  m_view.BlankWaveView();
}

void WaveScanCommands::OnSave() {
  // The dialog asks before replacing an existing file and completes a bare
  // name with ".fxb".
  const std::optional<std::wstring> chosen =
      m_view.AskFileName(SaveRequest(m_state.m_strFileTitle));
  if (!chosen) return;

  m_state.m_strFileExt = SplitChosenPath(*chosen).extension;
  m_state.m_strPathName = *chosen;

  // A save that fails at any point, creating or writing, leaves an existing
  // file as it was and is reported as a failure.
  const Candidate& candidate = m_state.m_candidates.entries[m_state.m_candidates.current];
  const bool saved = m_view.SaveCandidate(m_state.m_strPathName, candidate,
                                          SaveFormatForPath(m_state.m_strPathName));
  Show(SaveReportMessage(saved, m_state.m_strPathName));
}

void WaveScanCommands::DisableNavigationAndSave() {
  m_view.EnableButton(WaveScanButton::kPrevCandidate, false);
  m_view.EnableButton(WaveScanButton::kNextCandidate, false);
  m_view.EnableButton(WaveScanButton::kWavePlus, false);
  m_view.EnableButton(WaveScanButton::kWaveMinus, false);
  m_view.EnableButton(WaveScanButton::kSave, false);
}

}  // namespace wavelode
