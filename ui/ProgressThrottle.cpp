// Time-based rather than count-based throttling: how many blocks pass the
// crossing test per second depends entirely on the file.
#include "ui/ProgressThrottle.h"

namespace wavelode {

ProgressThrottle::ProgressThrottle(std::int64_t intervalMs) : intervalMs_(intervalMs) {}

bool ProgressThrottle::ShouldShow(std::int32_t position, std::int64_t nowMs) {
  if (shownAny_ && nowMs - lastShownMs_ < intervalMs_) {
    unshown_ = position;
    return false;
  }
  shownAny_ = true;
  lastShownMs_ = nowMs;
  unshown_.reset();
  return true;
}

std::optional<std::int32_t> ProgressThrottle::TakeUnshown() {
  std::optional<std::int32_t> position = unshown_;
  unshown_.reset();
  return position;
}

}  // namespace wavelode
