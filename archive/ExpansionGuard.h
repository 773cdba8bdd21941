// The decompression-bomb rule: bytes are counted as they come out of an
// archive, and reading stops the moment a member, or the archive as a whole,
// has expanded too far beyond the packed bytes read for it.
#pragma once

#include <cstdint>
#include <string>

namespace wavelode {

struct ExpansionLimits {
  // A member is refused once it has expanded past memberFloor bytes and to
  // more than ratio times the packed bytes read for it. The floor lies above
  // the size of any sound ROM, since a blank (all 0xFF) dump packs far beyond
  // any ratio; deflate itself packs at most about 1032:1, so a ratio near that
  // would never stop a zip.
  std::int64_t ratio = 100;
  std::int64_t memberFloor = std::int64_t{64} << 20;  // 64 MiB
  // The archive is given up once all its members together have expanded past
  // archiveFloor bytes and to more than ratio times the archive's bytes read
  // so far: many members each under the floor are a bomb too.
  std::int64_t archiveFloor = std::int64_t{1} << 30;  // 1 GiB
};

// Counts the output of one archive as named on the command line: members at
// every depth count against its limits, and a member of it that is an
// archive counts with everything it holds. Not thread-safe: an archive is
// read by one thread.
class ExpansionGuard {
 public:
  explicit ExpansionGuard(const ExpansionLimits& limits) : limits_(limits) {}

  // A new member of the named archive starts; `packedSoFar` is the named
  // file's bytes read until now.
  void StartMember(std::int64_t packedSoFar);
  // The member being counted is the archive `holder`, whose own members are
  // read now: a refusal then names it, and skips the rest of it.
  void Within(const std::string& holder) { holder_ = holder; }
  // `bytes` more came out of the current member, and the archive has now been
  // read up to `packedSoFar`. False when a limit has passed: Refusal() then
  // says which, and nothing more should be read from the member.
  bool Count(std::int64_t bytes, std::int64_t packedSoFar);
  // Why the current member was stopped; empty while it may go on.
  const std::string& Refusal() const { return refusal_; }
  // True once the archive as a whole passed its limit: no member may follow.
  bool ArchiveExhausted() const { return archiveExhausted_; }

 private:
  ExpansionLimits limits_;
  std::int64_t memberStart_ = 0;  // packed bytes read before the member
  std::int64_t memberOut_ = 0;
  std::int64_t archiveOut_ = 0;
  bool archiveExhausted_ = false;
  std::string holder_;
  std::string refusal_;
};

// The limits as the help states them, on two lines.
std::string ExpansionLimitsText(const ExpansionLimits& limits);

}  // namespace wavelode
