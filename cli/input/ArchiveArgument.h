// The ARCHIVE:MEMBER form of a source argument, and how a member is named
// in reports: "roms.zip:sound/prom.bin", and for a member of an archive
// inside the archive "roms.zip:inner.zip:prom.bin". A colon inside a
// member's name is written "\:", so every member can be named.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "archive/ArchiveWalk.h"

namespace wavelode {

struct ArchiveArgument {
  std::filesystem::path archive;  // an existing file
  MemberPath member;              // one name per level, colons unescaped
};

// Splits `argument` at the first colon (not "\:") before which it names an
// existing regular file. nullopt when the argument is `-`, names an
// existing file itself (that file is always meant), or no such split exists.
std::optional<ArchiveArgument> SplitArchiveArgument(const std::filesystem::path& argument);

// The member's part of the argument form: names joined by ':', each ':'
// inside a name written "\:".
std::string MemberArgument(const MemberPath& member);

// The member's own file name (the last part of its last name), for files
// named after it.
std::filesystem::path MemberFileName(const MemberPath& member);

}  // namespace wavelode
