// Throttled progress line. Small files finish before the first draw, so the
// line appears only for searches long enough to need it.
#include "cli/terminal/TerminalProgress.h"

#include <cstdio>

namespace wavelode {
namespace {

// Keeps a single progress line up to date while a source is read. BytesRead returns early until
// the clock reaches nextDraw_, then has ProgressLine build the text, with Amount and Duration
// formatting its figures, and writes it after a carriage return. drawnWidth_ ties drawing to
// erasing: it tells later draws and Clear how many columns to cover. The destructor calls Clear,
// so the writer must stay usable for as long as the object lives.
std::string Amount(std::int64_t bytes) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB"};
  if (bytes < 1024) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 2) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string Duration(std::int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  const std::int64_t minutes = seconds / 60;
  const std::int64_t rest = seconds % 60;
  // Seconds are padded to two digits after minutes: 65 gives "1 min 05 s".
  return std::to_string(minutes) + " min " + (rest < 10 ? "0" : "") + std::to_string(rest) + " s";
}

}  // namespace

std::string ProgressLine(const std::string& name, std::int64_t done, std::int64_t size,
                         std::chrono::milliseconds elapsed) {
  // An empty source counts as fully read, which also avoids dividing by zero.
  const std::int64_t percent = size > 0 ? done * 100 / size : 100;
  std::string line = "scanning " + name + ": " + std::to_string(percent) + "% (" + Amount(done) +
                     " of " + Amount(size);
  const std::int64_t ms = elapsed.count();
  // Both values are divisors below. With 1000 of 3500 bytes read in 1000 ms, the 2500 ms left are
  // shown as 3 s.
  if (ms > 0 && done > 0) {
    const std::int64_t perSecond = done * 1000 / ms;
    // Rounded up, so the line never claims "0 s" while work remains.
    const std::int64_t left = ((size - done) * ms / done + 999) / 1000;
    line += ", " + Amount(perSecond) + "/s, " + Duration(left) + " left";
  }
  return line + ")";
}

// Members are initialised in declaration order, so start_ can use enabled_ and now_, and nextDraw_
// can use start_; reordering the fields would break this. The clock is not read when disabled.
TerminalProgress::TerminalProgress(Writer write, bool enabled, std::string name, std::int64_t size,
                                   std::function<Clock::time_point()> now)
    : write_(std::move(write)),
      enabled_(enabled),
      name_(std::move(name)),
      size_(size),
      now_(std::move(now)),
      start_(enabled_ ? now_() : Clock::time_point{}),
      nextDraw_(start_ + kFirstDrawDelay) {}

TerminalProgress::~TerminalProgress() {
  Clear();
}

void TerminalProgress::BytesRead(std::int64_t bytes) {
  if (!enabled_) return;
  const Clock::time_point now = now_();
  if (now < nextDraw_) return;
  // Counted from this draw rather than from the missed deadline, so a slow read is not followed by
  // a burst of redraws.
  nextDraw_ = now + kRedrawInterval;

  std::string line = ProgressLine(
      name_, bytes, size_, std::chrono::duration_cast<std::chrono::milliseconds>(now - start_));
  const std::size_t width = line.size();
  // Blank out what is left of a longer earlier line.
  if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
  write_("\r" + line);
  // The widest line is kept because padding fills the rest: 55 characters after 60 get 5 spaces,
  // and 60 must still be erased.
  drawnWidth_ = width > drawnWidth_ ? width : drawnWidth_;
}

void TerminalProgress::Clear() {
  // Makes a repeated call harmless, such as the destructor's after an explicit Clear.
  if (drawnWidth_ == 0) return;
  write_("\r" + std::string(drawnWidth_, ' ') + "\r");
  drawnWidth_ = 0;
}

}  // namespace wavelode
