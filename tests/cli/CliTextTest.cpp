// The command line's text helpers: the summary of how a list was made, the
// JSON entry, the table lines, quoting JSON strings, and the throttled
// progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/reports/JsonReport.h"
#include "cli/reports/TextReport.h"
#include "cli/terminal/TerminalProgress.h"

namespace wavelode::test {
namespace {

// U+FFFD, the Unicode replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(CliText, JsonStringEscapesWhatJsonRequires) {
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\n\r\t"), "\"\\n\\r\\t\"");
  EXPECT_EQ(JsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
  // The length is given because a plain C string would end at the NUL, and the 'x' behind it would
  // be lost.
  EXPECT_EQ(JsonString(std::string("nul\0x", 5)), "\"nul\\u0000x\"");
  // The first three bytes are one valid UTF-8 character and stay untouched. 0xFF can't occur in
  // UTF-8 and is replaced, so the output remains valid text.
  EXPECT_EQ(JsonString("\xE6\xB3\xA2\xFF"), "\"\xE6\xB3\xA2" + kFffd + "\"");
}

// Builds a listing by hand, so that the formatters can be tested without a search. The counts are
// independent of `blocks`, which may stay empty.
BlockListing Listing(std::vector<ListedBlock> blocks, std::int64_t accepted, std::int64_t kept,
                     std::int64_t below = 0, std::int64_t cut = 0, std::int64_t stoppedAt = -1) {
  BlockListing listing;
  listing.blocks = std::move(blocks);
  listing.accepted = accepted;
  listing.kept = kept;
  listing.belowMinScore = below;
  listing.cutByLimit = cut;
  // A negative stoppedAt means the search ran to the end. Offset 0 would count as a real stopping
  // place.
  listing.stopped = stoppedAt >= 0;
  listing.stoppedAt = stoppedAt;
  return listing;
}

ListingOptions Options(ListingMode mode, WaveLayout layout = WaveLayout::kByte,
                       std::int32_t minScore = 200, std::int64_t limit = 99) {
  ListingOptions options;
  options.mode = mode;
  options.layout = layout;
  options.minScore = minScore;
  options.limit = limit;
  return options;
}

// The counts in a summary must add up for the reader: of 42 kept, 30 fall under the minimum and 3
// past the limit, which leaves the 9 of --limit 9. In the stopped window case 3000 - 2901 leaves
// 99. The byte layout goes unnamed, while a packed one is added after the mode.
TEST(CliText, SummarySaysHowTheListWasMade) {
  struct SummaryCase {
    const char* name;
    BlockListing listing;
    ListingOptions options;
    const char* summary;
  };
  const SummaryCase cases[] = {
      {"distinct", Listing({}, 4, 4), Options(ListingMode::kDistinct),
       "distinct: 4 accepted, 4 kept"},
      {"distinct, filtered and cut", Listing({}, 20229, 42, 30, 3),
       Options(ListingMode::kDistinct, WaveLayout::kByte, 330, 9),
       "distinct: 20229 accepted, 42 kept, 30 under --min-index 330, 3 more past --limit 9"},
      {"packed layout", Listing({}, 39, 4),
       Options(ListingMode::kDistinct, WaveLayout::kPackedLowFirst),
       "distinct, packed-lo: 39 accepted, 4 kept"},
      {"window", Listing({}, 4, 4), Options(ListingMode::kWindow), "window: 4 accepted"},
      {"window, stopped", Listing({}, 3000, 3000, 0, 2901, 2999), Options(ListingMode::kWindow),
       "window: 3000 accepted, stopped at the 3000th (offset 2999 (0xBB7)), 2901 more past the "
       "best 99"},
  };
  for (const SummaryCase& c : cases) {
    EXPECT_EQ(ListingSummary(c.listing, c.options), c.summary) << c.name;
  }
}

TEST(CliText, JsonEntryAndTableLinesHoldEveryField) {
  // Different values at the two ends show that all 256 samples are written, and in order.
  WaveBlock samples{};
  samples[0] = 15;
  samples[255] = 7;
  const BlockListing listing =
      Listing({{2345, 732, samples}, {70000, 201, samples}}, 3000, 3000, 0, 2998, 69999);
  std::string zeros;
  // The 254 zeros between the first and the last sample.
  for (int k = 1; k < 255; ++k) zeros += "0,";
  const std::string samplesText = "[15," + zeros + "7]";
  EXPECT_EQ(
      JsonFileEntry("d\\x.bin", 80000, listing, Options(ListingMode::kWindow)),
      "{\"file\":\"d\\\\x.bin\",\"size\":80000,\"mode\":\"window\",\"layout\":\"byte\","
      "\"accepted\":3000,"
      "\"kept\":3000,\"belowMinScore\":0,\"cutByLimit\":2998,\"stopped\":true,\"stoppedAt\":69999,"
      "\"candidates\":[\n{\"rank\":1,\"offset\":2345,\"score\":732,\"samples\":" +
          samplesText +
          "},\n{\"rank\":2,\"offset\":70000,\"score\":201,\"samples\":" + samplesText + "}]}");
  // Without a stop the JSON gives null, not the -1 held in the listing, and an empty list closes
  // at once as [].
  EXPECT_EQ(JsonFileEntry("e", 10, Listing({}, 0, 0),
                          Options(ListingMode::kDistinct, WaveLayout::kPackedHighFirst)),
            "{\"file\":\"e\",\"size\":10,\"mode\":\"distinct\",\"layout\":\"packed-hi\","
            "\"accepted\":0,\"kept\":0,"
            "\"belowMinScore\":0,\"cutByLimit\":0,\"stopped\":false,\"stoppedAt\":null,"
            "\"candidates\":[]}");
  // The start leaves the "files" array open for the entries that follow.
  EXPECT_EQ(JsonDocumentStart("1.2.3"), "{\"version\":\"1.2.3\",\"files\":[\n");
  // The columns are name, rank, offset in decimal and in hex, and score, split by tabs, so a space
  // in the name needs no quotes.
  EXPECT_EQ(FormatTableLines("a b.bin", listing),
            "a b.bin\t1\t2345\t0x929\t732\na b.bin\t2\t70000\t0x11170\t201\n");
}

// A progress line driven by a clock the test sets.
struct ProgressProbe {
  TerminalProgress::Clock::time_point now{};
  std::vector<std::string> writes;

  // Both lambdas hold `this`, so the probe must outlive the progress object and stay where it is.
  // Each text is copied into a string, as a view need not outlast the call.
  TerminalProgress Make(bool enabled, std::int64_t size) {
    return TerminalProgress([this](std::string_view text) { writes.emplace_back(text); }, enabled,
                            "f.bin", size, [this] { return now; });
  }
};

TEST(CliText, ProgressLineGivesShareAmountsRateAndTimeLeft) {
  using std::chrono::milliseconds;
  struct LineCase {
    const char* name;
    std::int64_t done, size;
    milliseconds elapsed;
    const char* line;
  };
  // Time left is the rest divided by the rate, rounded up: 7 MiB at 3 MiB/s is 2.33 s, shown as 3
  // s, and 1023 MiB at 2 MiB/s is 511.5 s, shown as 8 min 32 s. With nothing read there is no rate
  // to show, and an empty source counts as 100%.
  const LineCase cases[] = {
      {"nothing read yet", 0, 1000, milliseconds(0), "scanning f.bin: 0% (0 B of 1000 B)"},
      {"bytes", 500, 1000, milliseconds(1000),
       "scanning f.bin: 50% (500 B of 1000 B, 500 B/s, 1 s left)"},
      {"time left rounds up", 3 << 20, 10 << 20, milliseconds(1000),
       "scanning f.bin: 30% (3.0 MiB of 10.0 MiB, 3.0 MiB/s, 3 s left)"},
      {"minutes", 1 << 20, std::int64_t{1} << 30, milliseconds(500),
       "scanning f.bin: 0% (1.0 MiB of 1.0 GiB, 2.0 MiB/s, 8 min 32 s left)"},
      {"empty source", 0, 0, milliseconds(10), "scanning f.bin: 100% (0 B of 0 B)"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(ProgressLine("f.bin", c.done, c.size, c.elapsed), c.line) << c.name;
  }
}

TEST(CliText, ProgressWaitsThenRedrawsAtMostEveryIntervalAndErasesItsLine) {
  ProgressProbe probe;
  TerminalProgress progress = probe.Make(/*enabled=*/true, 1000);

  progress.BytesRead(10);
  // One millisecond short of the delay, so this call must still draw nothing.
  probe.now += TerminalProgress::kFirstDrawDelay - std::chrono::milliseconds(1);
  progress.BytesRead(20);
  EXPECT_TRUE(probe.writes.empty()) << "a short search shows nothing";

  probe.now += std::chrono::milliseconds(1);
  progress.BytesRead(600);
  // Only half an interval after the first draw, so the 700 bytes are never shown. The next call
  // comes a full interval later and is drawn.
  probe.now += TerminalProgress::kRedrawInterval / 2;
  progress.BytesRead(700);
  probe.now += TerminalProgress::kRedrawInterval;
  progress.BytesRead(1000);  // a shorter line blanks the rest of the longer one
  progress.Clear();
  // The second Clear finds no line to erase and must write nothing: the expected list holds a
  // single erase.
  progress.Clear();

  // The rates follow from the two timing constants, so changing either one changes these strings.
  // The erase writes 60 spaces, the length of the last line drawn, between two carriage returns.
  const std::vector<std::string> expected = {
      "\rscanning f.bin: 60% (600 B of 1000 B, 2.0 KiB/s, 1 s left)",
      "\rscanning f.bin: 100% (1000 B of 1000 B, 2.2 KiB/s, 0 s left)",
      "\r" + std::string(60, ' ') + "\r",
  };
  EXPECT_EQ(probe.writes, expected);
}

TEST(CliText, ProgressStaysSilentWhenNotOnATerminal) {
  ProgressProbe probe;
  {
    // The inner scope destroys the progress object before the check, so a write from its
    // destructor would be caught too.
    TerminalProgress progress = probe.Make(/*enabled=*/false, 1000);
    probe.now += std::chrono::seconds(10);
    progress.BytesRead(500);
  }
  EXPECT_TRUE(probe.writes.empty());
}

}  // namespace
}  // namespace wavelode::test
