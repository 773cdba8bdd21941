// The stream window: a vector that is topped up from the reader and trimmed
// from the front, so its size stays near the look-back plus one read.
#include "files/StreamWindow.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace wavelode {

namespace {

// Bytes asked of the reader at once when filling.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

StreamWindow::StreamWindow(std::unique_ptr<ForwardReader> reader, std::int64_t limit,
                           std::string tooLargeText, std::vector<std::uint8_t>* storage)
    : reader_(std::move(reader)),
      limit_(limit),
      tooLargeText_(std::move(tooLargeText)),
      storage_(storage) {
  if (storage_) {
    held_ = std::move(*storage_);
    held_.clear();
  }
}

StreamWindow::~StreamWindow() {
  if (storage_) *storage_ = std::move(held_);
}

bool StreamWindow::Receive(std::size_t room) {
  const std::size_t before = held_.size();
  held_.resize(before + room);
  std::string why;
  const std::size_t got = reader_->ReadSome(held_.data() + before, room, &why);
  held_.resize(before + got);
  if (got == 0) {
    if (!why.empty()) failure_ = why;
    ended_ = true;
    return false;
  }
  // The limit holds for the stream as a whole, whether or not the search
  // would still look at these bytes; none from the limit on is served.
  if (Arrived() >= limit_) {
    held_.resize(static_cast<std::size_t>(limit_ - start_));
    failure_ = tooLargeText_;
    ended_ = true;
    return false;
  }
  return true;
}

void StreamWindow::FillTo(std::int64_t end, std::int64_t keepFrom) {
  while (!ended_ && Arrived() < end) {
    const std::int64_t drop = std::min(keepFrom, Arrived()) - start_;
    if (drop > 0) {
      held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(drop));
      start_ += drop;
    }
    Receive(static_cast<std::size_t>(std::min<std::int64_t>(end - Arrived(), kChunk)));
  }
}

std::size_t StreamWindow::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  error_.clear();
  if (offset < 0 || n == 0) return 0;
  if (offset < start_) {
    assert(!"a read went back further than the stream window keeps");
    error_ = "internal error: read before the kept part of a stream";
    return 0;
  }
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  // Keep the look-back before the furthest byte this read needs.
  FillTo(end, std::min(offset, end - kStreamLookBack));
  const std::int64_t available = std::max<std::int64_t>(0, std::min(end, Arrived()) - offset);
  if (available > 0)
    std::memcpy(out, held_.data() + (offset - start_), static_cast<std::size_t>(available));
  if (available < static_cast<std::int64_t>(n)) error_ = failure_;
  return static_cast<std::size_t>(available);
}

std::optional<std::int64_t> StreamWindow::LengthToEnd(std::string* reason) {
  std::uint8_t discard[kChunk];
  while (!ended_) {
    std::string why;
    const std::size_t got = reader_->ReadSome(discard, sizeof discard, &why);
    if (got == 0) {
      if (!why.empty()) failure_ = why;
      ended_ = true;
      break;
    }
    // Counted, not kept: the kept bytes are no longer needed.
    start_ += static_cast<std::int64_t>(held_.size() + got);
    held_.clear();
    if (Arrived() >= limit_) {
      failure_ = tooLargeText_;
      ended_ = true;
    }
  }
  if (failure_.empty()) return Arrived();
  if (reason) *reason = failure_;
  return std::nullopt;
}

}  // namespace wavelode
