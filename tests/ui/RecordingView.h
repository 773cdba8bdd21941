// A stand-in for the main window's controls, dialogs and files: it answers
// from a scripted disk and user, and writes down every call as one line.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/WaveScanState.h"
#include "ui/WaveScanView.h"

namespace wavelode::test {

// `text` in UTF-8, so that failures print readable Japanese.
std::string Utf8(const std::wstring& text);

class RecordingView : public WaveScanView {
 public:
  // `state` is read at every push of the bound values.
  explicit RecordingView(const WaveScanState& state) : state_(state) {}

  // The disk: sources that open, with their bytes; sources the system
  // refuses, with the reason; paths where a save fails. Any other path to
  // open is missing.
  std::map<std::wstring, std::vector<std::uint8_t>> sources;
  std::map<std::wstring, FileError> refusals;
  std::set<std::wstring> unwritable;
  // Sources whose reads fail from this offset on (an I/O error).
  std::map<std::wstring, std::int64_t> failingFrom;
  // The user's answers to the file dialogs, taken in order; nothing for
  // cancel.
  std::deque<std::optional<std::wstring>> fileDialogAnswers;
  // False: the wave view gives no device context.
  bool viewDrawable = true;

  // Every call so far, one per line, each line ended by "\n".
  std::string Calls() const;
  void ForgetCalls() { calls_.clear(); }

  // What the window shows now, then the members that are not on show.
  std::string Describe() const;

  std::optional<std::wstring> AskFileName(const FileDialogRequest& request) override;
  FileError OpenSource(const std::wstring& path, std::unique_ptr<ByteSource>* source) override;
  bool SaveCandidate(const std::wstring& path, const Candidate& candidate,
                     SaveFormat format) override;
  int ShowMessage(const std::wstring& text, unsigned type) override;
  void UpdateBoundValues() override;
  void EnableButton(WaveScanButton button, bool enable) override;
  void ResetWaveList() override;
  void AddWaveListLine(const std::wstring& line) override;
  bool BlankWaveView() override;
  void DrawWaveBars(const std::uint8_t* samples) override;

 private:
  class RecordedSource;

  void Record(std::string line) { calls_.push_back(std::move(line)); }
  std::string BoundValues() const;

  const WaveScanState& state_;
  std::vector<std::string> calls_;
  std::map<WaveScanButton, bool> enabled_;
  std::vector<std::wstring> list_;
  std::string viewContent_ = "black";
  std::string shown_ = "nothing pushed yet";
  int openSources_ = 0;
};

}  // namespace wavelode::test
