// Search progress on an interactive stderr, by bytes read: one line rewritten
// in place with the rate and the time left, shown only once a search has run
// for a while, and erased when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "search/AcceptedBlocks.h"

namespace wavelode {

// "scanning NAME: 45% (112.5 MiB of 250.0 MiB, 80.0 MiB/s, 2 s left)"; the
// rate and time left are left out until some time has passed.
std::string ProgressLine(const std::string& name, std::int64_t done, std::int64_t size,
                         std::chrono::milliseconds elapsed);

class TerminalProgress : public ReadProgress {
 public:
  using Clock = std::chrono::steady_clock;
  using Writer = std::function<void(std::string_view)>;

  // Quiet for this long after the start, then redrawn at most this often.
  static constexpr Clock::duration kFirstDrawDelay = std::chrono::milliseconds(300);
  static constexpr Clock::duration kRedrawInterval = std::chrono::milliseconds(100);

  // `write` puts text on the terminal; nothing is written unless `enabled`
  // (stderr is a terminal). `name` and `size` describe the source read.
  // `now` is the time source, replaceable so the throttling can be checked.
  TerminalProgress(Writer write, bool enabled, std::string name, std::int64_t size,
                   std::function<Clock::time_point()> now = &Clock::now);
  ~TerminalProgress() override;

  void BytesRead(std::int64_t bytes) override;
  // Erases the progress line, if one was drawn.
  void Clear();

 private:
  Writer write_;
  bool enabled_;
  std::string name_;
  std::int64_t size_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_;
  Clock::time_point nextDraw_;
  std::size_t drawnWidth_ = 0;  // characters on the line now, 0 when nothing is shown
};

}  // namespace wavelode
