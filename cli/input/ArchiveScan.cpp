// The archive walk's visitor for scan: members go through the same listing
// as files; notes and failures carry the member's full name.
#include "cli/input/ArchiveScan.h"

#include "archive/ArchiveWalk.h"
#include "base/Utf8Text.h"
#include "cli/input/ArchiveArgument.h"
#include "cli/input/ArchiveSources.h"

namespace wavelode {

// Runs one WalkArchive pass and turns its callbacks into calls on the sink: a member's stream is
// listed through ListOpened, a failure is passed on with its origin, and a note goes straight to
// the console. Labels join `name` and the member's path, so inner.zip and p.bin inside a.zip give
// "a.zip:inner.zip:p.bin". The result tells the caller whether the archive was dealt with or its
// own bytes still need a search.
bool ScanArchive(const std::filesystem::path& path, const std::string& name, ArchiveKind kind,
                 const ListingOptions& options, Console& console, const ArchiveScanSink& sink) {
  // Failed members set this too, so the note about an archive without files appears only when the
  // walk reported no member.
  bool anyMember = false;
  auto origin = [&](const MemberPath& member) {
    return MemberOrigin{name, MemberArgument(member)};
  };
  auto fullName = [&](const MemberPath& member) { return name + ":" + MemberArgument(member); };

  ArchiveVisitor visit;
  visit.member = [&](const MemberPath& member, MemberStream& stream) {
    anyMember = true;
    const std::string label = fullName(member);
    MemberBytes bytes(stream);
    const ListedSource result = ListOpened(bytes, TerminalSafe(label), options, console);
    sink.listed(MemberFileName(member), label, result, origin(member));
    return true;
  };
  visit.failed = [&](const MemberPath& member, const std::string& reason) {
    anyMember = true;
    const MemberOrigin from = origin(member);
    sink.failed(fullName(member), reason, &from);
  };
  visit.note = [&](const MemberPath& member, const std::string& note) {
    console.Error("note: " + TerminalSafe(fullName(member)) + ": " + note);
  };

  const ArchiveWalkResult walked = WalkArchive(path, kind, ArchiveLimits(), visit);
  switch (walked.status) {
    case ArchiveWalkStatus::kDone:
      if (!anyMember) console.Error("note: " + TerminalSafe(name) + ": the archive holds no files");
      return true;
    case ArchiveWalkStatus::kDamaged:
      // The result is still true: members before the damage may already be with the sink, and
      // false would have the caller search the file again.
      sink.failed(name, "damaged archive: " + walked.reason, nullptr);
      return true;
    case ArchiveWalkStatus::kUnreadable:
      console.Error(
          RawSearchNote(TerminalSafe(name), kind, "not readable as one (" + walked.reason + ")"));
      return false;
    case ArchiveWalkStatus::kUnsupported:
      console.Error(RawSearchNote(TerminalSafe(name), kind, walked.reason));
      return false;
  }
  return false;
}

}  // namespace wavelode
