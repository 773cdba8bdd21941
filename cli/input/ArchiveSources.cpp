// Reaching a named member means walking the archive up to it: archives are
// read forward, so the member is searched as the walk passes it.
#include "cli/input/ArchiveSources.h"

#include <fstream>
#include <system_error>

#include "archive/ArchiveWalk.h"
#include "base/Utf8Text.h"
#include "cli/input/ArchiveArgument.h"
#include "cli/input/InputWalk.h"

namespace wavelode {

// Opens the one source a command works on and lends its bytes to a callback, which must finish
// with them before it returns. The input is first tried as ARCHIVE:MEMBER, then its opening bytes
// are checked for an archive kind, and only then is it opened as a plain source. The member search
// and the scan share these limits, so both walk an archive under the same bounds.
ExpansionLimits ArchiveLimits() {
  return ExpansionLimits{};
}

ArchiveKind SniffArchiveKind(const std::filesystem::path& path) {
  // A pipe, a FIFO or a device is read once, as it arrives: never sniffed.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return ArchiveKind::kNone;
  std::ifstream file(path, std::ios::binary);
  char head[kArchiveSniffBytes];
  file.read(head, sizeof head);
  // Only the bytes really read are passed, so a file shorter than the buffer never exposes the
  // uninitialised rest of it.
  return DetectArchiveKind(reinterpret_cast<const std::uint8_t*>(head),
                           static_cast<std::size_t>(file.gcount()));
}

std::string RawSearchNote(const std::string& shownName, ArchiveKind kind, const std::string& why) {
  return "note: " + shownName + ": a " + std::string(ArchiveKindName(kind)) + " file, but " + why +
         ": searching its own bytes";
}

namespace {

// Walks `split.archive` to the member it names and hands that to `use`.
bool WithMember(const ArchiveArgument& split, const std::function<void(OpenedBytes&)>& use,
                std::string* reason) {
  const ArchiveKind kind = SniffArchiveKind(split.archive);
  if (kind == ArchiveKind::kNone) {
    *reason = TerminalSafe(PathForDisplay(split.archive)) + " is no archive";
    return false;
  }
  bool found = false;
  ArchiveVisitor visit;
  visit.member = [&](const MemberPath& member, MemberStream& stream) {
    // The whole path must match, level by level: inner.zip:p.bin is not found by asking for p.bin.
    // True moves the walk on to the next member.
    if (member != split.member) return true;
    found = true;
    MemberBytes bytes(stream);
    use(bytes);
    // Ends the walk, so later members are not read.
    return false;
  };
  visit.failed = [&](const MemberPath& member, const std::string& why) {
    if (member == split.member && !found) {
      found = true;
      *reason = why;
    }
  };
  visit.note = [](const MemberPath&, const std::string&) {};
  const ArchiveWalkResult walked = WalkArchive(split.archive, kind, ArchiveLimits(), visit);
  // Success is read from `reason` staying empty, so the caller must pass it in empty. The walk's
  // status is used only when the member was never reached.
  if (found) return reason->empty();
  switch (walked.status) {
    case ArchiveWalkStatus::kDone:
      *reason = "no such member in the archive";
      break;
    case ArchiveWalkStatus::kDamaged:
      *reason = "damaged archive: " + walked.reason;
      break;
    case ArchiveWalkStatus::kUnreadable:
      *reason = "cannot read the archive: " + walked.reason;
      break;
    case ArchiveWalkStatus::kUnsupported:
      *reason = walked.reason;
      break;
  }
  return false;
}

}  // namespace

bool WithOneSource(const std::filesystem::path& input, bool raw, Console& console,
                   const std::function<void(OpenedBytes&)>& use, std::string* reason) {
  if (!raw) {
    // Comes before the sniff because the combined argument names no existing file. With --raw both
    // steps are skipped and the input is opened as it stands.
    if (const std::optional<ArchiveArgument> split = SplitArchiveArgument(input))
      return WithMember(*split, use, reason);
    const ArchiveKind kind = IsStandardInput(input) ? ArchiveKind::kNone : SniffArchiveKind(input);
    if (kind != ArchiveKind::kNone) {
      if (ArchivesSupported()) {
        *reason = "a " + std::string(ArchiveKindName(kind)) +
                  " archive: name one of its members as ARCHIVE:MEMBER (scan lists them), or "
                  "give --raw to use its own bytes";
        return false;
      }
      // No return here: after the note, the archive is opened below like any other file.
      console.Error(RawSearchNote(TerminalSafe(PathForDisplay(input)), kind,
                                  "archives are not supported in this build"));
    }
  }
  OpenedSource opened = OpenSource(input);
  if (!opened.source) {
    *reason = opened.reason;
    return false;
  }
  OpenedFile file(*opened.source);
  use(file);
  return true;
}

}  // namespace wavelode
