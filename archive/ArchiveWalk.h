// Reads the members of an archive one after the other and hands each regular
// member to a visitor as a stream, opening an archive inside it one level
// deep. The native build reads archives with libarchive; a build without it
// reports that archives are not supported here.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/ArchiveKind.h"
#include "archive/ExpansionGuard.h"
#include "archive/MemberStream.h"

namespace wavelode {

// A member's name at each level: {"sound/prom.bin"}, or for a member of an
// archive inside the archive {"inner.zip", "prom.bin"}. Names are UTF-8 as
// the archive stores them, whatever the locale (a zip's names without the
// UTF-8 flag are read as code page 437), and unique within their archive:
// the second member of a name is "NAME#2", the third "NAME#3"; a member with
// no name is "#1", "#2", ...; a stored name that ends in '#' and digits has
// that '#' written "\#".
using MemberPath = std::vector<std::string>;

struct ArchiveVisitor {
  // A member to search, read forward from `stream` (valid during the call
  // only; what is left unread is skipped). Returns false to stop the walk.
  std::function<bool(const MemberPath& member, MemberStream& stream)> member;
  // A member that cannot be searched: encrypted, damaged, refused by a limit.
  std::function<void(const MemberPath& member, const std::string& reason)> failed;
  // Something worth knowing that is no failure: a member searched as it is
  // rather than opened as an archive, and why.
  std::function<void(const MemberPath& member, const std::string& note)> note;
};

enum class ArchiveWalkStatus {
  kDone,         // every member visited (or the visitor stopped the walk)
  kDamaged,      // known for its kind, but it cannot be read to its end: `reason` says how
  kUnreadable,   // not readable as an archive at all: search its own bytes
  kUnsupported,  // this build reads no archives
};

struct ArchiveWalkResult {
  ArchiveWalkStatus status = ArchiveWalkStatus::kDone;
  std::string reason;  // kDamaged, kUnreadable, kUnsupported: why
};

// True when this build can look inside archives.
bool ArchivesSupported();

// Walks the archive at `path` (of `kind`, not kNone). A compressed file
// holding a tar or a zip is read as that archive; any other content is its
// one member, named as its gzip header stores it or else by
// CompressedStreamName. Members at every depth are read under `limits` as
// members of this archive: one that is an archive counts with all it holds.
ArchiveWalkResult WalkArchive(const std::filesystem::path& path, ArchiveKind kind,
                              const ExpansionLimits& limits, const ArchiveVisitor& visit);

}  // namespace wavelode
