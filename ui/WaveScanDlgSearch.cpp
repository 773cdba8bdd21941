// Browse-and-search command: choose a file, reset the window, run the search.
#include "ui/WaveScanDlg.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "ui/DisplayTexts.h"
#include "ui/MessageTexts.h"
#include "ui/NavigationButtons.h"
#include "ui/PositionSlider.h"
#include "ui/ProgressThrottle.h"

namespace wavelode {

namespace {

std::int64_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Passes the search's positions on to the window's display at most about 30
// times a second: redrawing the texts and the trackbar for every probed block
// would make the display, not the search, the slow part. Flush shows the last
// position reported if it was held back.
class ThrottledDisplay : public SearchProgress {
 public:
  explicit ThrottledDisplay(SearchProgress& display) : m_display(display) {}

  void ShowPosition(std::int32_t position) override {
    if (m_throttle.ShouldShow(position, MonotonicMilliseconds())) m_display.ShowPosition(position);
  }

  void Flush() {
    if (std::optional<std::int32_t> last = m_throttle.TakeUnshown()) m_display.ShowPosition(*last);
  }

 private:
  SearchProgress& m_display;
  ProgressThrottle m_throttle;
};

void ShowMessage(const UserMessage& message) { AfxMessageBox(message.text, message.type, 0); }

}  // namespace

void CWaveScanDlg::OnBrowseAndSearch() {
  CFileDialog dialog(/*openFileDialog=*/true, L"", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"All (*.*)|*.*|", nullptr, kFileDialogSizeWithoutPlacesBar);
  if (dialog.DoModal() != IDOK) return;

  m_strFileExt = dialog.GetFileExt();
  m_strOpenName = dialog.GetFileName();
  m_strPathName = dialog.GetPathName();
  m_strFileTitle = dialog.GetFileTitle();

  // Wide paths all the way down, so any name the dialog returns opens.
  SourceFile source;
  std::string reason;
  const SourceError error = source.Open(std::filesystem::path(m_strPathName), &reason);
  if (error != SourceError::kNone) {
    // Nothing of the window changes: earlier candidates stay browsable.
    ShowMessage(SourceErrorMessage(error, m_strPathName));
    return;
  }
  m_pFile = &source;

  m_strFileName = m_strOpenName;
  UpdateData(FALSE);
  m_listWaves.ResetContent();
  ClearWaveView();

  m_nFileSize = m_pFile->Size();
  m_dScale = SliderScale(m_nFileSize);

  const NavigationButtons buttons = ButtonsAfterBrowse();
  m_btnPrev.EnableWindow(buttons.candidate.previous);
  m_btnNext.EnableWindow(buttons.candidate.next);
  m_btnWavePlus.EnableWindow(buttons.wave.plus);
  m_btnWaveMinus.EnableWindow(buttons.wave.minus);
  m_btnSave.EnableWindow(buttons.save);

  SearchWaves();

  m_pFile->Close();
  m_pFile = nullptr;
}

void CWaveScanDlg::SearchWaves() {
  // The dialog is its own position display; the search reaches it through
  // the throttle.
  ThrottledDisplay display(*this);
  const SearchOutcome outcome = wavelode::SearchWaves(*m_pFile, m_candidates, &display);
  // The report box must find the last position on show.
  display.Flush();

  // A source that failed part way leaves nothing: the search emptied the
  // table, and the list, the view and the buttons were cleared before it.
  if (!outcome.readError.empty()) {
    ShowMessage(ReadErrorMessage(m_strPathName));
    return;
  }
  ShowMessage(SearchReportMessage(outcome));
  if (!outcome.found) return;
  m_btnSave.EnableWindow(ButtonsAfterSearch(outcome).save);
  ShowCandidate(0);
}

void CWaveScanDlg::ShowPosition(std::int32_t position) {
  m_strPosition = PositionText(position, m_nFileSize);
  m_nSliderPos = SliderPosition(position, m_dScale);
  UpdateData(FALSE);
}

}  // namespace wavelode
