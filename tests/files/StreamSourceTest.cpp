// Sources read as streams on POSIX: a pipe searched through SourceFile gives
// what the same bytes in memory give, whatever sizes the writer's pieces have.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/SourceFile.h"
#include "search/WaveSearch.h"

namespace wavelode::test {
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

}  // namespace
}  // namespace wavelode::test
