// The command line's text helpers: quoting JSON strings, and the throttled
// progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/JsonReport.h"
#include "cli/TerminalProgress.h"

namespace wavelode::test {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(CliText, JsonStringEscapesWhatJsonRequires) {
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\n\r\t"), "\"\\n\\r\\t\"");
  EXPECT_EQ(JsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
  EXPECT_EQ(JsonString(std::string("nul\0x", 5)), "\"nul\\u0000x\"");
  EXPECT_EQ(JsonString("\xE6\xB3\xA2\xFF"), "\"\xE6\xB3\xA2" + kFffd + "\"");
}

// A progress line driven by a clock the test sets.
struct ProgressProbe {
  TerminalProgress::Clock::time_point now{};
  std::vector<std::string> writes;

  TerminalProgress Make(bool enabled) {
    return TerminalProgress([this](std::string_view text) { writes.emplace_back(text); }, enabled,
                            "f.bin", 1000, [this] { return now; });
  }
};

TEST(CliText, ProgressWaitsThenRedrawsAtMostEveryIntervalAndErasesItsLine) {
  ProgressProbe probe;
  TerminalProgress progress = probe.Make(/*enabled=*/true);

  progress.ShowPosition(10);
  probe.now += TerminalProgress::kFirstDrawDelay - std::chrono::milliseconds(1);
  progress.ShowPosition(20);
  EXPECT_TRUE(probe.writes.empty()) << "a short search shows nothing";

  probe.now += std::chrono::milliseconds(1);
  progress.ShowPosition(500);
  probe.now += TerminalProgress::kRedrawInterval / 2;
  progress.ShowPosition(600);
  probe.now += TerminalProgress::kRedrawInterval;
  progress.ShowPosition(70);  // a shorter line blanks the rest of the longer one
  progress.Clear();
  progress.Clear();

  const std::vector<std::string> expected = {
      "\rscanning f.bin: 50% (500 / 1000)",
      "\rscanning f.bin: 7% (70 / 1000)  ",
      "\r" + std::string(32, ' ') + "\r",
  };
  EXPECT_EQ(probe.writes, expected);
}

TEST(CliText, ProgressStaysSilentWhenNotOnATerminal) {
  ProgressProbe probe;
  {
    TerminalProgress progress = probe.Make(/*enabled=*/false);
    probe.now += std::chrono::seconds(10);
    progress.ShowPosition(500);
  }
  EXPECT_TRUE(probe.writes.empty());
}

}  // namespace
}  // namespace wavelode::test
