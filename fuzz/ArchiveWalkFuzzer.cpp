// libFuzzer target for the archive walk: any bytes, read as the archive kind
// their magic number names, under small bomb limits. The walk must never
// crash, must stop within the limits however the members nest, and must
// name every member it hands over once, by a non-empty UTF-8 name.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "archive/ArchiveWalk.h"
#include "base/Utf8Text.h"

namespace {

using namespace wavelode;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "archive walk: %s\n", what);
  std::abort();
}

// The walk reads a file by name: each input goes into one in-memory file.
const std::string& InputPath() {
  static const std::string path = [] {
    const int fd = memfd_create("archive", 0);
    if (fd < 0) Broken("no in-memory file");
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) Broken("cannot write the input");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) Broken("short write");
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ArchiveKind kind = DetectArchiveKind(data, std::min(size, kArchiveSniffBytes));
  if (kind == ArchiveKind::kNone) return 0;
  WriteInput(data, size);

  ExpansionLimits limits;
  limits.memberFloor = std::int64_t{1} << 20;
  limits.archiveFloor = std::int64_t{4} << 20;
  std::int64_t handedOver = 0;
  std::set<MemberPath> seen;
  ArchiveVisitor visit;
  visit.member = [&](const MemberPath& member, MemberStream& stream) {
    if (member.empty()) Broken("a member without a path");
    for (const std::string& name : member) {
      if (name.empty()) Broken("an empty name");
      if (ValidUtf8(name) != name) Broken("a name that is not UTF-8");
    }
    if (!seen.insert(member).second) Broken("a member named twice");
    std::string reason;
    if (const auto length = stream.LengthToEnd(&reason)) {
      handedOver += *length;
    } else {
      handedOver += stream.Arrived();
    }
    return true;
  };
  visit.failed = [](const MemberPath&, const std::string& reason) {
    if (reason.empty()) Broken("a failure without a reason");
  };
  visit.note = [](const MemberPath&, const std::string&) {};
  const ArchiveWalkResult result = WalkArchive(InputPath(), kind, limits, visit);
  if (result.status != ArchiveWalkStatus::kDone && result.reason.empty())
    Broken("a walk that ended early without a reason");
  // The named archive's limit holds for all members at every depth: past it
  // and past the ratio to the input's size the walk stops, one read later.
  const std::int64_t bound =
      std::max(limits.archiveFloor, limits.ratio * (static_cast<std::int64_t>(size) + 1)) +
      (std::int64_t{1} << 20);
  if (handedOver > bound) Broken("members expanded past the archive's limit");
  return 0;
}
