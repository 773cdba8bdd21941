// Throttled progress line. Small files finish before the first draw, so the
// line appears only for searches long enough to need it.
#include "cli/TerminalProgress.h"

namespace wavelode {

TerminalProgress::TerminalProgress(Writer write, bool enabled, std::string name, std::int64_t size,
                                   std::function<Clock::time_point()> now)
    : write_(std::move(write)),
      enabled_(enabled),
      name_(std::move(name)),
      size_(size),
      now_(std::move(now)),
      nextDraw_(enabled_ ? now_() + kFirstDrawDelay : Clock::time_point{}) {}

TerminalProgress::~TerminalProgress() {
  Clear();
}

void TerminalProgress::ShowPosition(std::int32_t position) {
  if (!enabled_) return;
  const Clock::time_point now = now_();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawInterval;

  const std::int64_t percent = size_ > 0 ? std::int64_t{position} * 100 / size_ : 0;
  std::string line = "scanning " + name_ + ": " + std::to_string(percent) + "% (" +
                     std::to_string(position) + " / " + std::to_string(size_) + ")";
  const std::size_t width = line.size();
  // Blank out what is left of a longer earlier line.
  if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
  write_("\r" + line);
  drawnWidth_ = width > drawnWidth_ ? width : drawnWidth_;
}

void TerminalProgress::Clear() {
  if (drawnWidth_ == 0) return;
  write_("\r" + std::string(drawnWidth_, ' ') + "\r");
  drawnWidth_ = 0;
}

}  // namespace wavelode
