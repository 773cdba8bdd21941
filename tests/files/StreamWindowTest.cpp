// The stream window on every platform: it keeps its limit, tells a failed
// stream from its end, and keeps its look-back contract.
#include "files/StreamWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wavelode::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Serves bytes from memory in pieces of at most `piece`, then fails with
// `error` once `failAt` bytes were served (when `error` is set).
class MemoryReader : public ForwardReader {
 public:
  MemoryReader(Bytes bytes, std::size_t piece, std::size_t failAt = 0, std::string error = "")
      : bytes_(std::move(bytes)), piece_(piece), failAt_(failAt), error_(std::move(error)) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    if (!error_.empty() && done_ >= failAt_) {
      *error = error_;
      return 0;
    }
    std::size_t count = std::min({n, piece_, bytes_.size() - done_});
    if (!error_.empty()) count = std::min(count, failAt_ - done_);
    std::memcpy(out, bytes_.data() + done_, count);
    done_ += count;
    return count;
  }

 private:
  Bytes bytes_;
  std::size_t piece_;
  std::size_t failAt_;
  std::string error_;
  std::size_t done_ = 0;
};

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

TEST(StreamWindow, RefusesAStreamAtTheLimitAsItArrives) {
  StreamWindow window(std::make_unique<MemoryReader>(Counting(5000), 100), 1000, "too large");
  std::uint8_t out[256];
  EXPECT_EQ(window.ReadAt(0, out, 256), 256u);
  EXPECT_EQ(window.ReadError(), "");
  // The bytes up to the limit are there; the limit itself is refused.
  EXPECT_EQ(window.ReadAt(800, out, 256), 200u);
  EXPECT_EQ(window.ReadError(), "too large");
  std::string reason;
  EXPECT_EQ(window.LengthToEnd(&reason), std::nullopt);
  EXPECT_EQ(reason, "too large");
}

TEST(StreamWindow, AFailedStreamIsAReadErrorNotItsEnd) {
  StreamWindow window(
      std::make_unique<MemoryReader>(Counting(5000), 64, 3000, "Input/output error"), 1 << 30,
      "too large");
  std::uint8_t out[256];
  EXPECT_EQ(window.ReadAt(2700, out, 256), 256u);
  EXPECT_EQ(out[0], static_cast<std::uint8_t>(2700 * 7));
  EXPECT_EQ(window.ReadError(), "");
  EXPECT_EQ(window.ReadAt(2900, out, 256), 100u);
  EXPECT_EQ(window.ReadError(), "Input/output error");

  StreamWindow ended(std::make_unique<MemoryReader>(Counting(3000), 64), 1 << 30, "too large");
  EXPECT_EQ(ended.ReadAt(2900, out, 256), 100u);
  EXPECT_EQ(ended.ReadError(), "") << "the plain end of a stream";
  std::string reason;
  EXPECT_EQ(ended.LengthToEnd(&reason), 3000);
}

TEST(StreamWindow, KeepsTheLookBackAndNoMore) {
  StreamWindow window(std::make_unique<MemoryReader>(Counting(400000), 4096), 1 << 30, "too large");
  std::uint8_t out[256];
  ASSERT_EQ(window.ReadAt(300000, out, 256), 256u);
  // Within the look-back before the furthest byte read: still there.
  const std::int64_t back = 300000 + 256 - kStreamLookBack;
  ASSERT_EQ(window.ReadAt(back, out, 256), 256u);
  EXPECT_EQ(out[0], static_cast<std::uint8_t>(back * 7));
  // Further back breaks the contract.
  EXPECT_DEBUG_DEATH(
      {
        EXPECT_EQ(window.ReadAt(back - 1, out, 256), 0u);
        EXPECT_NE(window.ReadError(), "");
      },
      "further than the stream window keeps");
}

}  // namespace
}  // namespace wavelode::test
