// Sources read as streams: a pipe searched through SourceFile gives what the
// same bytes in memory give, whatever sizes the writer's pieces have; the
// stream window keeps its limit, its failures and its look-back contract.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/SourceFile.h"
#include "files/StreamWindow.h"
#include "search/WaveSearch.h"

namespace wavelode {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Eight copies of the ramp 0,0,1,1,...,15,15, wave k rotated by k * step:
// a block that scores well above the threshold.
void PutRamps(Bytes& bytes, std::size_t at, int step) {
  for (int w = 0; w < kWaveCount; ++w) {
    for (int j = 0; j < kWaveLength; ++j) {
      bytes[at + static_cast<std::size_t>(w * kWaveLength + j)] =
          static_cast<std::uint8_t>(((j + w * step) % kWaveLength) / 2);
    }
  }
}

// Ordinary data with wave blocks at the start, across the first read
// window's end and far on.
Bytes BlocksAcrossWindows() {
  Bytes bytes(200000, 0x41);
  PutRamps(bytes, 0, 3);
  PutRamps(bytes, 65536 - 100, 4);
  PutRamps(bytes, 199000, 5);
  return bytes;
}

// Wave blocks back to back for 20000 bytes, then 80000 zero bytes.
Bytes ManyBlocks() {
  Bytes bytes(100000, 0);
  for (std::size_t at = 0; at + 256 <= 20000; at += 256) PutRamps(bytes, at, 3);
  return bytes;
}

struct Found {
  SearchOutcome outcome;
  std::vector<std::int32_t> shown;
  std::vector<std::int32_t> positions;
  std::vector<std::int32_t> scores;
};

class Recorder : public SearchProgress {
 public:
  void ShowPosition(std::int32_t position) override { shown.push_back(position); }
  std::vector<std::int32_t> shown;
};

Found Search(ByteSource& source) {
  auto table = std::make_unique<CandidateTable>();
  Recorder recorder;
  Found found;
  found.outcome = SearchWaves(source, *table, &recorder);
  found.shown = recorder.shown;
  for (int i = 0; i < table->count; ++i) {
    found.positions.push_back(table->entries[i].position);
    found.scores.push_back(table->entries[i].score);
  }
  return found;
}

// Writes `bytes` into the pipe in pieces of the sizes in `pieces`, in turn.
void WritePieces(int fd, const Bytes& bytes, const std::vector<std::size_t>& pieces) {
  std::size_t done = 0;
  for (std::size_t k = 0; done < bytes.size(); ++k) {
    const std::size_t piece = std::min(pieces[k % pieces.size()], bytes.size() - done);
    const ssize_t written = ::write(fd, bytes.data() + done, piece);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  ::close(fd);
}

TEST(StreamSource, PipeSearchesAsTheSameBytesInMemory) {
  const struct {
    const char* name;
    Bytes bytes;
    std::vector<std::size_t> pieces;
  } cases[] = {
      {"empty", {}, {1}},
      {"shorter than a block", Bytes(255, 3), {1}},
      {"blocks across windows, one byte at a time", BlocksAcrossWindows(), {1}},
      {"blocks across windows, odd pieces", BlocksAcrossWindows(), {7, 300, 4096, 65536, 1}},
      // The table fills after 3000 accepted offsets: the rest is read only to measure.
      {"fills the table", ManyBlocks(), {65536}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer(WritePieces, ends[1], std::cref(c.bytes), std::cref(c.pieces));
    SourceFile source;
    const FileResult opened = source.Open("/proc/self/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    ASSERT_TRUE(opened.ok()) << opened.reason;
    EXPECT_TRUE(source.IsStream());

    const Found streamed = Search(source);
    std::string reason;
    const std::optional<std::int64_t> length = source.MeasureNow(&reason);
    source.Close();
    writer.join();

    MemorySource memory(c.bytes);
    const Found expected = Search(memory);
    EXPECT_EQ(streamed.outcome.found, expected.outcome.found);
    EXPECT_EQ(streamed.outcome.count, expected.outcome.count);
    EXPECT_EQ(streamed.outcome.readError, "");
    EXPECT_EQ(streamed.shown, expected.shown);
    EXPECT_EQ(streamed.positions, expected.positions);
    EXPECT_EQ(streamed.scores, expected.scores);
    ASSERT_TRUE(length.has_value()) << reason;
    EXPECT_EQ(*length, static_cast<std::int64_t>(c.bytes.size()));
  }
}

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
}  // namespace wavelode
