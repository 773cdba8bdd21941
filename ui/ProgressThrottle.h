// Limits how often the search position is redrawn while a search runs,
// without ever hiding the last position reported.
#pragma once

#include <cstdint>
#include <optional>

namespace wavelode {

// At most about 30 redraws a second.
constexpr std::int64_t kProgressIntervalMs = 33;

// One per search. The caller passes a monotonic clock reading in
// milliseconds with every report, so tests drive time themselves.
class ProgressThrottle {
 public:
  explicit ProgressThrottle(std::int64_t intervalMs = kProgressIntervalMs);

  // Records `position` as the latest reported. True when it should be shown
  // now: the first report, or intervalMs or more after the last one shown.
  bool ShouldShow(std::int32_t position, std::int64_t nowMs);

  // The latest reported position if it was not shown, to be shown before
  // the search's report; empty when the display is up to date. Afterwards
  // the display counts as up to date.
  std::optional<std::int32_t> TakeUnshown();

 private:
  std::int64_t intervalMs_;
  std::int64_t lastShownMs_ = 0;
  bool shownAny_ = false;
  std::optional<std::int32_t> unshown_;
};

}  // namespace wavelode
