// Search progress on an interactive stderr: one line rewritten in place,
// shown only once a search has run for a while, and erased when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/Console.h"
#include "search/WaveSearch.h"

namespace wavelode {

class TerminalProgress : public SearchProgress {
 public:
  // `name` and `size` describe the file being searched. Nothing is written
  // unless `console` reports stderr as a terminal.
  TerminalProgress(Console& console, std::string name, std::int64_t size);
  ~TerminalProgress() override;

  void ShowPosition(std::int32_t position) override;
  // Erases the progress line, if one was drawn.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  Console& console_;
  std::string name_;
  std::int64_t size_;
  bool enabled_;
  Clock::time_point nextDraw_;
  std::size_t drawnWidth_ = 0;  // characters on the line now, 0 when nothing is shown
};

}  // namespace wavelode
