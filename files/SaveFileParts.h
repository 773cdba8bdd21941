// What the POSIX and Windows halves of the save share: the results they
// hand back and the names of the files they make beside the target.
// Internal to files/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/SaveFile.h"

namespace wavelode {

// A failed save (kCannotWrite), its reason the system's text for `error`;
// SaveFiles names the file.
FileResult SaveFailed(unsigned long error);
FileResult SaveFailed(const std::string& reason);

// The longest file name the file systems we write to accept, in bytes on
// POSIX and in UTF-16 units on Windows.
constexpr std::size_t kNameLimit = 255;

// Temporary names tried before a save gives up.
constexpr int kTempNameAttempts = 100;

// The hidden file a save writes before it replaces the target:
// "." + target name + "." + process + "-" + 8 hex digits + ".wavelode-tmp",
// the target name cut (at a character boundary) so that the whole fits
// kNameLimit. The exclusive create is what makes the name safe; the digits
// only avoid collisions between attempts, processes and moments.
template <class Char>
std::basic_string<Char> TempName(const std::basic_string<Char>& target, std::uint64_t process,
                                 int attempt);

// The visible copy of a target's old contents kept while it is rewritten in
// place: target name + "." + process + "-" + 8 hex digits + ".wavelode-old",
// cut alike. It is removed once the rewrite is done or undone; it stays only
// when the old contents could not be put back, and the message names it.
template <class Char>
std::basic_string<Char> BackupName(const std::basic_string<Char>& target, std::uint64_t process,
                                   int attempt);

// The hidden files of a set's save, named after the set's first file like a
// temporary name: its lock ("." + name + kLockEnding), held while the set is
// written, and its journal ("." + name + kJournalEnding), which names what the
// save made and, once its commit began, the files it replaces, so that the
// next save beside it can put a killed save's set back whole.
constexpr const char* kLockEnding = ".wavelode-lock";
constexpr const char* kJournalEnding = ".wavelode-journal";
template <class Char>
std::basic_string<Char> SetFileName(const std::basic_string<Char>& target, const char* ending);

// A save that waits this long for another one's lock on its set says so.
constexpr int kLockPatienceSeconds = 3;

// The process that made `name`, when `name` is a temporary name of ours.
template <class Char>
std::optional<std::uint64_t> TempNameProcess(const std::basic_string<Char>& name);

// A temporary file of ours is stale, and a later save beside it removes it,
// once the process that made it has ended and it was last written this many
// seconds ago or more: a save takes milliseconds, and the age keeps a save
// running on another machine that shares the folder safe.
constexpr std::int64_t kStaleTempSeconds = 60;

// The device Windows opens for `name` whatever its folder ("NUL", "com1",
// "CON.fxb", "aux .txt"), in upper case; empty for an ordinary name.
std::wstring ReservedDeviceName(const std::wstring& name);

// The reasons of the save's own failures, alike on both platforms.
std::string NotARegularFileText(const std::string& kind);
std::string NoTempFileText(const std::string& folder, const std::string& why);
std::string LeftAsItWasText(const std::string& why);
std::string OldContentsKeptText(const std::string& why, const std::string& backup);

}  // namespace wavelode
