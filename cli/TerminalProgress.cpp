// Throttled progress line. Small files finish before the first draw, so the
// line appears only for searches long enough to need it.
#include "cli/TerminalProgress.h"

namespace wavelode {
namespace {

// Quiet for this long after the start, then redrawn at most this often.
constexpr auto kFirstDrawDelay = std::chrono::milliseconds(300);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

TerminalProgress::TerminalProgress(Console& console, std::string name, std::int64_t size)
    : console_(console),
      name_(std::move(name)),
      size_(size),
      enabled_(console.ErrIsTerminal()),
      nextDraw_(Clock::now() + kFirstDrawDelay) {}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::ShowPosition(std::int32_t position) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawInterval;

  const std::int64_t percent = size_ > 0 ? std::int64_t{position} * 100 / size_ : 0;
  std::string line = "scanning " + name_ + ": " + std::to_string(percent) + "% (" + std::to_string(position) +
                     " / " + std::to_string(size_) + ")";
  const std::size_t width = line.size();
  // Blank out what is left of a longer earlier line.
  if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
  console_.Err("\r" + line);
  drawnWidth_ = width > drawnWidth_ ? width : drawnWidth_;
}

void TerminalProgress::Clear() {
  if (drawnWidth_ == 0) return;
  console_.Err("\r" + std::string(drawnWidth_, ' ') + "\r");
  drawnWidth_ = 0;
}

}  // namespace wavelode
