// Lines are written the way a reader of the window would describe it: the
// button captions, the texts as shown, the bars as 32 hex digits.
#include "tests/ui/RecordingView.h"

#include <utility>

#include "base/Utf8Text.h"
#include "export/FileBytes.h"

namespace wavelode::test {

namespace {

std::string Quoted(const std::wstring& text) {
  return "\"" + Utf8(text) + "\"";
}

const char* Caption(WaveScanButton button) {
  switch (button) {
    case WaveScanButton::kPrevCandidate:
      return "前候補";
    case WaveScanButton::kNextCandidate:
      return "次候補";
    case WaveScanButton::kSave:
      return "保存";
    case WaveScanButton::kWavePlus:
      return "+1";
    case WaveScanButton::kWaveMinus:
      return "-1";
  }
  return "?";
}

// Describe() walks this array instead of enabled_, so its line has a fixed order and also lists a
// button that was never enabled or disabled.
const WaveScanButton kButtonsInWindowOrder[] = {
    WaveScanButton::kPrevCandidate, WaveScanButton::kNextCandidate, WaveScanButton::kSave,
    WaveScanButton::kWavePlus, WaveScanButton::kWaveMinus};

// Upper case, without leading zeros: 0x40 yields '0', then puts '4' in front, giving "40". The
// loop tests at its end so that 0 gives "0" and not an empty text; a sample of 0..15 thus takes
// exactly one digit in DrawWaveBars().
std::string Hex(unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return digits;
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  return Utf8FromUtf16(text);
}

// Stands for the open file: its closing is a call of its own.
class RecordingView::RecordedSource : public MemorySource {
 public:
  RecordedSource(RecordingView& view, std::wstring path, std::vector<std::uint8_t> bytes,
                 std::int64_t failFrom)
      : MemorySource(std::move(bytes)), view_(view), path_(std::move(path)), failFrom_(failFrom) {
    // Paired with the decrement in the destructor, so the "sources open" figure of Describe()
    // reveals a source that a command has not released.
    ++view_.openSources_;
  }
  // A read that ends at or before failFrom_ is passed on unchanged. With failFrom_ 600, 256 bytes
  // at 344 end at 600 and succeed; at 345 they end at 601, so at most 255 are returned and the
  // failure is noted; from 600 on nothing is returned.
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override {
    if (failFrom_ < 0 || offset + static_cast<std::int64_t>(n) <= failFrom_) {
      return MemorySource::ReadAt(offset, out, n);
    }
    // Set for a shortened read too, and never cleared: ReadError() keeps reporting the error after
    // the first read that touched the failing part.
    failed_ = true;
    if (offset >= failFrom_) return 0;
    return MemorySource::ReadAt(offset, out, static_cast<std::size_t>(failFrom_ - offset));
  }
  std::string ReadError() const override { return failed_ ? "Input/output error" : ""; }
  // Runs when the owner lets the source go, so the place of its line in the log is the moment of
  // closing. It writes to the view, which must therefore outlive the sources it hands out.
  ~RecordedSource() override {
    --view_.openSources_;
    view_.Record("close source " + Quoted(path_));
  }

 private:
  RecordingView& view_;
  std::wstring path_;
  std::int64_t failFrom_;  // -1: every read succeeds
  bool failed_ = false;
};

std::string RecordingView::Calls() const {
  std::string text;
  for (const std::string& line : calls_) text += line + "\n";
  return text;
}

std::string RecordingView::BoundValues() const {
  return "file " + Quoted(state_.m_strFileName) + ", wave " + Quoted(state_.m_strWaveNo) +
         ", position " + Quoted(state_.m_strPosition) + ", slider " +
         std::to_string(state_.m_nSliderPos) + ", candidate " + Quoted(state_.m_strCandidate) +
         ", score " + Quoted(state_.m_strScore);
}

std::string RecordingView::Describe() const {
  std::string text = "buttons:";
  for (WaveScanButton button : kButtonsInWindowOrder) {
    const auto found = enabled_.find(button);
    const bool enabled = found != enabled_.end() && found->second;
    text += std::string(" ") + Caption(button) + (enabled ? " on" : " off");
  }
  text += "\nlist: " + std::to_string(list_.size()) + " lines";
  if (!list_.empty()) text += ", first " + Quoted(list_.front());
  text += "\nview: " + viewContent_;
  text += "\nshown: " + shown_;
  // From here on the values come straight from the state, not from the last push, so they can
  // differ from the "shown" line. m_pFile is named only while it is not null, so an expected text
  // without it also checks that it is null.
  text += "\npath " + Quoted(state_.m_strPathName) + ", name " + Quoted(state_.m_strOpenName) +
          ", extension " + Quoted(state_.m_strFileExt) + ", title " + Quoted(state_.m_strFileTitle);
  text += "\ncurrent " + std::to_string(state_.m_candidates.current) + ", count " +
          std::to_string(state_.m_candidates.count) + ", wave " + std::to_string(state_.m_nWave) +
          ", sources open " + std::to_string(openSources_) +
          (state_.m_pFile ? ", m_pFile set" : "") + "\n";
  return text;
}

// An empty queue and a queued nullopt both count as cancel; only the queued one is used up by the
// call.
std::optional<std::wstring> RecordingView::AskFileName(const FileDialogRequest& request) {
  std::string line = request.open ? "open dialog" : "save dialog";
  line += " (filter " + Quoted(request.filter) + ", extension " + Quoted(request.defaultExtension) +
          ", name " + Quoted(request.initialName);
  if (request.hideReadOnly) line += ", hide read-only";
  if (request.promptOverwrite) line += ", prompt overwrite";
  line += "): ";
  std::optional<std::wstring> answer;
  if (!fileDialogAnswers.empty()) {
    answer = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
  }
  Record(line + (answer ? Quoted(*answer) : "cancelled"));
  return answer;
}

// `*source` is set only on success. A refusal is looked up first, so it wins over bytes scripted
// for the same path.
FileError RecordingView::OpenSource(const std::wstring& path, std::unique_ptr<ByteSource>* source) {
  const std::string line = "open source " + Quoted(path) + ": ";
  if (const auto refused = refusals.find(path); refused != refusals.end()) {
    Record(line + (refused->second == FileError::kTooLarge ? "too large" : "cannot open"));
    return refused->second;
  }
  const auto found = sources.find(path);
  if (found == sources.end()) {
    Record(line + "cannot open");
    return FileError::kCannotOpen;
  }
  Record(line + std::to_string(found->second.size()) + " bytes");
  const auto failing = failingFrom.find(path);
  *source = std::make_unique<RecordedSource>(*this, path, found->second,
                                             failing == failingFrom.end() ? -1 : failing->second);
  return FileError::kNone;
}

// Nothing is stored: the bytes are built just for their count, which is logged for a failed save
// as well.
bool RecordingView::SaveCandidate(const std::wstring& path, const Candidate& candidate,
                                  SaveFormat format) {
  const bool saved = unwritable.count(path) == 0;
  Record("save " + Quoted(path) + " as " + (format == SaveFormat::kBank ? "bank" : "dump") + ", " +
         std::to_string(FileBytes(candidate, format).size()) + " bytes of the candidate at " +
         std::to_string(candidate.position) + ": " + (saved ? "saved" : "failed"));
  return saved;
}

int RecordingView::ShowMessage(const std::wstring& text, unsigned type) {
  Record("message 0x" + Hex(type) + " " + Quoted(text));
  return 1;  // OK, the only button these boxes have
}

void RecordingView::UpdateBoundValues() {
  // A copy of the texts at this push. Later changes to the state stay out of the "shown" line
  // until the next push.
  shown_ = BoundValues();
  Record("update " + shown_);
}

void RecordingView::EnableButton(WaveScanButton button, bool enable) {
  enabled_[button] = enable;
  Record(std::string(enable ? "enable " : "disable ") + Caption(button));
}

void RecordingView::ResetWaveList() {
  list_.clear();
  Record("reset list");
}

void RecordingView::AddWaveListLine(const std::wstring& line) {
  list_.push_back(line);
  Record("add line " + Quoted(line));
}

bool RecordingView::BlankWaveView() {
  // The old content stays when there is nothing to draw on, so Describe() then still gives the
  // earlier bars.
  if (!viewDrawable) {
    Record("blank view: no device context");
    return false;
  }
  viewContent_ = "black";
  Record("blank view");
  return true;
}

// `samples` must hold kWaveLength values. A value above 15 would take two digits and lengthen the
// line.
void RecordingView::DrawWaveBars(const std::uint8_t* samples) {
  std::string bars = "bars ";
  for (int i = 0; i < kWaveLength; ++i) bars += Hex(samples[i]);
  viewContent_ = bars;
  Record("draw " + bars);
}

}  // namespace wavelode::test
