// `wavelode-cli show` and `scan --svg`: the text graph of a known wave, the
// report on a pipe (no colour), and the SVG sheets (natively, read back by an
// XML parser).
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli/reports/WaveTextGraph.h"
#include "search/WaveBlock.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// 0, 0, 1, 1, ... 15, 15: wave 1 of RotatedRamps.
const std::uint8_t* Ramp() {
  // Static, so the pointer handed out still points at live samples after the function returns.
  static const WaveBlock block = RotatedRamps(4);
  return block.data();
}

TEST(CliShow, TextGraphOfARampRisesOneHalfCellPerLevel) {
  // Each text row covers two levels, so 16 levels fit in 8 rows. An even sample s puts a dot, the
  // half cell, in row s / 2 counted from the bottom, and an odd one a full '#'. Samples 14 and 15
  // thus end in the top row as "..##", and a sample of 0 still shows a dot.
  EXPECT_EQ(WaveTextGraph(Ramp(), ""),
            "  |                            ..##|\n"
            "  |                        ..######|\n"
            "  |                    ..##########|\n"
            "  |                ..##############|\n"
            "  |            ..##################|\n"
            "  |        ..######################|\n"
            "  |    ..##########################|\n"
            "  |..##############################|\n"
            "  +--------------------------------+\n");
  // The second argument is put in as it stands, so a readable tag can take the place of a colour
  // sequence. It goes after the left border, and the reset comes before the right one, which
  // leaves the frame uncoloured.
  const std::string coloured = WaveTextGraph(Ramp(), "<G>");
  EXPECT_EQ(coloured.substr(0, coloured.find('\n')),
            "  |<G>                            ..##\x1b[0m|");
  // The search starts at size - 2 to step over the final newline. It finds the one before the last
  // line, which must carry neither the tag nor a reset.
  EXPECT_EQ(coloured.substr(coloured.rfind('\n', coloured.size() - 2) + 1),
            "  +--------------------------------+\n");
}

TEST(CliShow, PrintsTheSetAndEightPlainGraphsOnAPipe) {
  TempDir dir;
  const std::string path =
      dir.Write("source.bin", WithBlocks(3000, {{1500, RotatedRamps(4)}})).string();
  // The score is taken from the search itself, so the expected heading follows any change in
  // scoring.
  const int score = SearchBytes(ReadBytes(path))->entries[0].score;
  // 0x5dc is 5 * 256 + 13 * 16 + 12 = 1500, where the block was put. The report gives the same
  // offset back in capitals.
  const CliRun run = RunCli({"show", path, "--offset", "0x5dc"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string head =
      path + " at offset 1500 (0x5DC) (index " + std::to_string(score) + ")\n\nwave 1\n";
  const std::string graph = WaveTextGraph(Ramp(), "");
  EXPECT_EQ(run.out.substr(0, head.size() + graph.size()), head + graph);
  // The blank line after the title lets wave 1 match the same pattern as the seven waves after it.
  for (int w = 1; w <= kWaveCount; ++w) {
    EXPECT_NE(run.out.find("\nwave " + std::to_string(w) + "\n  |"), std::string::npos) << w;
  }
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  // The head already holds the heading of wave 1, so seven more are added. All are as long as
  // "\nwave 2\n", since every wave number has one digit. With the exact size, no extra text can
  // slip in between the graphs.
  EXPECT_EQ(run.out.size(), head.size() + 8 * graph.size() + 7 * std::string("\nwave 2\n").size());
}

#ifndef _WIN32
// The sheets are read back by python3's XML parser.

// Prints the sheet's two title lines, then per wave group its id and its bars'
// heights; fails unless every bar stands on the graph's bottom (y + height =
// 96) in the window's green on a black background.
const char kSheetDigest[] = R"(
import sys, xml.etree.ElementTree as ET
svg = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == svg + 'svg'
style = root.find(svg + 'style').text
assert '.bar{fill:#00F03C}' in style, style
texts = root.findall(svg + 'text')
print(texts[0].text)
print(texts[1].text)
for g in root.iter(svg + 'g'):
    if g.get('class') != 'wave':
        continue
    background = g.find(svg + 'rect')
    assert background.get('fill') == '#000000' and background.get('height') == '96'
    bars = [r for r in g if r.get('class') == 'bar']
    assert all(int(r.get('y')) + int(r.get('height')) == 96 for r in bars)
    label = g.get('id')
    print(label, ' '.join(r.get('height') for r in bars))
)";

// Runs the script above on one sheet and returns what it printed. A failed assert in the script
// shows up as a non-zero exit status, with its message in run.err. The - 1 leaves out the array's
// closing NUL, which Python would not accept in a source file.
std::string SheetDigest(const fs::path& sheet, const TempDir& dir) {
  const fs::path script =
      dir.Write("sheet.py", Bytes(std::begin(kSheetDigest), std::end(kSheetDigest) - 1));
  const CliRun run = RunProgram("python3", {script.string(), sheet.string()});
  // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that returns a
  // value.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

// What the digest must print for `block`: bar height s * 94 / 15 + 2, as the
// window draws sample s in a view 96 pixels high.
std::string ExpectedBars(const WaveBlock& block) {
  std::string text;
  // Builds the same text as the script's print: the group's id, counted from 1, then 32 heights
  // with a space before each. The division drops the remainder: sample 0 gives 2, sample 1 gives 6
  // + 2 = 8, and sample 15 gives 94 + 2 = 96, the full height.
  for (int w = 0; w < kWaveCount; ++w) {
    text += "wave-" + std::to_string(w + 1);
    for (int j = 0; j < kWaveLength; ++j)
      text += " " + std::to_string(block[kWaveLength * w + j] * 94 / 15 + 2);
    text += "\n";
  }
  return text;
}

TEST(CliShowPosix, SvgSheetHoldsEightWavesOf32BarsAndItsLabels) {
  TempDir dir;
  // The '&' in the name has to be escaped in the SVG, or the XML parser rejects the sheet. The
  // parser undoes the escape, so the digest is compared with the plain path.
  const std::string path =
      dir.Write("a&b.bin", WithBlocks(3000, {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}}))
          .string();
  const auto table = SearchBytes(ReadBytes(path));
  const Candidate& second = table->entries[1];
  const fs::path sheet = dir.Path() / "sheet.svg";
  const CliRun run = RunCli({"show", path, "-r", "2", "--svg", sheet.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("\nsheet written to " + sheet.string() + "\n"), std::string::npos);
  // ExpectedBars takes a WaveBlock, so the candidate's samples are copied into one.
  WaveBlock samples;
  std::copy(second.samples.begin(), second.samples.end(), samples.begin());
  // Either block may come second in the ranking, so the hex offset is chosen by position: 700 is
  // 0x2BC and 1500 is 0x5DC.
  EXPECT_EQ(SheetDigest(sheet, dir), path + "\nrank 2, index " + std::to_string(second.score) +
                                         ", offset " + std::to_string(second.position) + " (0x" +
                                         (second.position == 700 ? "2BC" : "5DC") + ")\n" +
                                         ExpectedBars(samples));
}

TEST(CliScanPosix, SvgFolderGetsOneSheetPerFileWithSets) {
  TempDir dir;
  const std::string found =
      dir.Write("found.bin", WithBlocks(2000, {{300, RotatedRamps(4)}})).string();
  // This file holds no set: it counts among the three scanned but gets no sheet.
  const std::string plain = dir.Write("plain.bin", OrdinaryBytes(2000)).string();
  fs::create_directory(dir.Path() / "sub");
  // The same file name as the first source in another folder, so the two sheets would clash
  // without the "-2" that the later one gets.
  const std::string again =
      dir.Write("sub/found.bin", WithBlocks(2000, {{64, RotatedRamps(3)}})).string();
  // Neither "sheets" nor "new" exists yet, so the command has to make both levels.
  const fs::path sheets = dir.Path() / "sheets" / "new";

  const CliRun run = RunCli({"scan", found, plain, again, "--svg", sheets.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The summary's time varies from run to run.
  EXPECT_EQ(std::regex_replace(run.err, std::regex(" in [0-9.]+ s\n$"), " in T s\n"),
            "scanned 3 files: 2 with sets; 6000 bytes in T s\n");
  // A directory iterator gives names in no fixed order, hence the sort. '-' comes before '.' in
  // ASCII, which puts "found.bin-2.svg" first.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(sheets))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"found.bin-2.svg", "found.bin.svg"}));
  // The numbered sheet must belong to the third argument: its title gives the full path in "sub",
  // and its bars are those of the block at 64.
  EXPECT_EQ(SheetDigest(sheets / "found.bin-2.svg", dir),
            again + "\nrank 1, index " +
                std::to_string(SearchBytes(ReadBytes(again))->entries[0].score) +
                ", offset 64 (0x40)\n" + ExpectedBars(RotatedRamps(3)));
}

#endif

// With "-" as the source there is no file name to build the sheet's name from, so "stdin" is used
// and no "-.svg" may appear.
TEST(CliScan, SvgOfStandardInputIsNamedStdin) {
  TempDir dir;
  const Bytes bytes = WithBlocks(2000, {{300, RotatedRamps(4)}});
  CliRunOptions options;
  options.stdinBytes.assign(bytes.begin(), bytes.end());
  const CliRun run = RunCli({"scan", "-", "--svg", dir.Path().string()}, options);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir.Path() / "stdin.svg"));
  EXPECT_FALSE(fs::exists(dir.Path() / "-.svg"));
}

}  // namespace
}  // namespace wavelode::test
