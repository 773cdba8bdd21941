// What the main window's commands need of the window: controls to set, the
// wave view, message boxes, the file dialogs and the files themselves. The
// dialog implements it over its controls; tests implement it by recording.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "export/SaveFormat.h"
#include "search/ByteSource.h"
#include "search/CandidateTable.h"
#include "files/FileResult.h"

namespace wavelode {

// The five buttons the commands enable and disable; "参照 and 探索" and the
// exit button are always enabled.
enum class WaveScanButton { kPrevCandidate, kNextCandidate, kSave, kWavePlus, kWaveMinus };

// One open or save dialog, as the system's common dialog takes it.
struct FileDialogRequest {
  bool open = true;               // the open dialog, else the save dialog
  std::wstring defaultExtension;  // no dot; appended to a name typed without one
  std::wstring initialName;       // proposed name; empty proposes none
  std::wstring filter;            // pairs "text|pattern|"
  bool hideReadOnly = false;      // no read-only check box
  bool promptOverwrite = false;   // ask before a chosen existing file is replaced
};

class WaveScanView {
 public:
  virtual ~WaveScanView() = default;

  // The full path chosen, or nothing when the user cancelled or the dialog
  // failed.
  virtual std::optional<std::wstring> AskFileName(const FileDialogRequest& request) = 0;

  // Opens `path` for the search and measures it. On kNone `source` holds the
  // open source, closed when it is destroyed; otherwise nothing stays open.
  virtual FileError OpenSource(const std::wstring& path, std::unique_ptr<ByteSource>* source) = 0;

  // Writes `candidate` to `path` as `format`; false when the file could not
  // be written in full, in which case an existing file is left as it was.
  virtual bool SaveCandidate(const std::wstring& path, const Candidate& candidate,
                             SaveFormat format) = 0;

  // A message box owned by the window; returns the button pressed.
  virtual int ShowMessage(const std::wstring& text, unsigned type) = 0;

  // Pushes every value bound to a control (the WaveScanState texts and the
  // trackbar position) to its control at once.
  virtual void UpdateBoundValues() = 0;

  virtual void EnableButton(WaveScanButton button, bool enable) = 0;

  // The list box of the candidate's eight waves.
  virtual void ResetWaveList() = 0;
  virtual void AddWaveListLine(const std::wstring& line) = 0;

  // Paints the wave view black; false when it cannot be drawn on at all.
  virtual bool BlankWaveView() = 0;
  // Paints one bar per sample of the 32 `samples` over the black view.
  virtual void DrawWaveBars(const std::uint8_t* samples) = 0;
};

}  // namespace wavelode
