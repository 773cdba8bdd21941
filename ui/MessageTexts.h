// Every message box the main window shows: its text and its type. Texts are
// Japanese as the user sees them; a path is shown as given.
#pragma once

#include <string>

#include "files/FileResult.h"
#include "search/WaveSearch.h"

namespace wavelode {

// Message-box types, the values of MB_OK and MB_ICONINFORMATION. A plain box
// names no icon, so the system adds its exclamation icon; it serves every
// failure and the report that nothing was found.
constexpr unsigned kMessagePlain = 0x00;
constexpr unsigned kMessageInformation = 0x40;

struct UserMessage {
  std::wstring text;
  unsigned type = kMessagePlain;
};

// The report at the end of a search: the number of browsable candidates
// (information), or that nothing wave-like was found (plain).
UserMessage SearchReportMessage(const SearchOutcome& outcome);

// The source could not be opened, whatever the reason (plain).
UserMessage CannotOpenMessage(const std::wstring& path);

// The source is kMaxSourceSize bytes or more and is not searched (plain).
UserMessage TooLargeMessage(const std::wstring& path);

// The message for a refused source; kNone gives an empty text, nothing to show.
UserMessage SourceErrorMessage(FileError error, const std::wstring& path);

// The source could not be read to its end (plain); nothing of it is kept.
UserMessage ReadErrorMessage(const std::wstring& path);

// After a save: saved (information), or the file could not be written in
// full (plain); a failed save is never reported as saved.
UserMessage SaveReportMessage(bool saved, const std::wstring& path);

// No device context could be had for the wave view (plain).
UserMessage NoDeviceContextMessage();

}  // namespace wavelode
