// The bomb rule's arithmetic and its wording.
#include "archive/ExpansionGuard.h"

#include <algorithm>

namespace wavelode {
namespace {

// Shifts round down to whole units: 1.5 GiB reads "1 GiB", and anything under 1 MiB reads "0 MiB".
std::string Mebibytes(std::int64_t bytes) {
  return bytes >= (std::int64_t{1} << 30) ? std::to_string(bytes >> 30) + " GiB"
                                          : std::to_string(bytes >> 20) + " MiB";
}

// More than `ratio` times `packed`, without overflowing.
bool BeyondRatio(std::int64_t out, std::int64_t packed, std::int64_t ratio) {
  // Dividing `out` avoids the product ratio * packed. With ratio 100 and 10 bytes packed, 999
  // bytes out give 9 and pass. Zero packed bytes count as one; `ratio` must not be zero.
  return out / ratio >= std::max<std::int64_t>(packed, 1);
}

}  // namespace

// archiveOut_ and archiveExhausted_ are kept, since they span all members.
void ExpansionGuard::StartMember(std::int64_t packedSoFar) {
  memberStart_ = packedSoFar;
  memberOut_ = 0;
  holder_.clear();
  refusal_.clear();
}

bool ExpansionGuard::Count(std::int64_t bytes, std::int64_t packedSoFar) {
  // A refusal sticks: later calls add nothing and fail until StartMember clears it.
  if (!refusal_.empty()) return false;
  memberOut_ += bytes;
  archiveOut_ += bytes;
  const std::string ratio = std::to_string(limits_.ratio);
  // Floor and ratio must both be passed. By default, 70 MiB out of 1 MiB packed goes on, but out
  // of half a MiB it is refused.
  if (memberOut_ > limits_.memberFloor &&
      BeyondRatio(memberOut_, packedSoFar - memberStart_, limits_.ratio)) {
    refusal_ = holder_.empty()
                   ? "refused as a decompression bomb: past " + Mebibytes(limits_.memberFloor) +
                         " it expands to more than " + ratio + " times its packed size; skipped"
                   : "refused as a decompression bomb: past " + Mebibytes(limits_.memberFloor) +
                         " " + holder_ + " with all it holds expands to more than " + ratio +
                         " times its packed size; the rest of it is skipped";
  } else if (archiveOut_ > limits_.archiveFloor &&
             BeyondRatio(archiveOut_, packedSoFar, limits_.ratio)) {
    // Measured from the start of the named file, not from memberStart_. A member refusal in the
    // same call takes precedence and leaves this flag unset.
    archiveExhausted_ = true;
    refusal_ = "refused as a decompression bomb: the archive's members pass " +
               Mebibytes(limits_.archiveFloor) + " and " + ratio +
               " times its packed size; the rest of the archive is skipped";
  }
  return refusal_.empty();
}

std::string ExpansionLimitsText(const ExpansionLimits& limits) {
  const std::string ratio = std::to_string(limits.ratio);
  return "a member past " + Mebibytes(limits.memberFloor) + " that expands to more than " + ratio +
         " times its packed size;\nan archive whose members pass " +
         Mebibytes(limits.archiveFloor) + " and " + ratio + " times the archive's size";
}

}  // namespace wavelode
