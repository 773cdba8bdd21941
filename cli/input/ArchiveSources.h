// Where the command line meets archives: telling an input file that is an
// archive, and reaching the one source that save, export, show and listen
// work on, which may be a member named ARCHIVE:MEMBER.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "archive/ArchiveKind.h"
#include "archive/ExpansionGuard.h"
#include "archive/MemberStream.h"
#include "cli/input/SourceListing.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// The limits the command line reads archives under (the help states them).
ExpansionLimits ArchiveLimits();

// The archive kind of the regular file at `path` by its first bytes; kNone
// for anything else: a file that is no archive or cannot be read (its open
// then says why), and a pipe, FIFO or device, which is read as a stream.
ArchiveKind SniffArchiveKind(const std::filesystem::path& path);

// An archive member as OpenedBytes.
class MemberBytes : public OpenedBytes {
 public:
  explicit MemberBytes(MemberStream& member) : member_(member) {}
  ByteSource& Bytes() override { return member_; }
  bool IsStream() const override { return true; }
  std::optional<std::int64_t> MeasureNow(std::string* reason) override {
    return member_.LengthToEnd(reason);
  }
  std::string Refusal() const override { return member_.Refusal(); }
  std::optional<std::int64_t> ReadBeforeDamage() const override {
    if (!member_.Refusal().empty()) return std::nullopt;
    return member_.Arrived();
  }

 private:
  MemberStream& member_;
};

// Opens `input` and hands it to `use`, once: a file, standard input, or the
// member that an ARCHIVE:MEMBER argument names. An archive given whole is
// refused unless `raw` (--raw) asks for its own bytes (a build without
// archive support searches those, after a note). On failure returns false
// with `reason` set (what follows "NAME: " in the message).
bool WithOneSource(const std::filesystem::path& input, bool raw, Console& console,
                   const std::function<void(OpenedBytes&)>& use, std::string* reason);

// The note for an archive whose bytes are searched as they are, and why.
std::string RawSearchNote(const std::string& shownName, ArchiveKind kind, const std::string& why);

}  // namespace wavelode
