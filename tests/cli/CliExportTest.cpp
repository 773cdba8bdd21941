// `wavelode-cli export` and `listen`: the files they write are exactly what
// the writers make of the chosen set; WAVs read back by sox (natively); the audition's
// pitch measured from its period; refusals write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/ExportFiles.h"
#include "search/WaveBlock.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// Runs the export and listen commands through RunCli on a scratch source and checks exit status,
// messages and the files on disk. What export should write is worked out in-process: SearchBytes
// finds the set and ExportFiles makes its files, so no expected output is stored. The sox and
// pitch checks read the WAV data without help from the writers. NamesIn lists a folder so that a
// leftover file shows up as well as a missing one; it sorts because directory_iterator gives
// entries in no set order.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A source with two sets; rank 1 is the one at 1500.
struct Source {
  // Members are initialized in this order: `path` needs both `dir` and `bytes`, and `out` needs
  // `dir`, so moving a line up would use a member before it is built.
  TempDir dir;
  // A block is 8 * 32 = 256 bytes, so the sets fill 700..955 and 1500..1755: they share no byte
  // and both end well inside the 3000.
  Bytes bytes = WithBlocks(3000, {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}});
  std::string path = dir.Write("source.bin", bytes).string();
  fs::path out = dir.Path() / "out";
  // The folder starts empty, so whatever NamesIn finds there later was put there by the test or
  // the command.
  Source() { fs::create_directory(out); }
};

// The flag beats the extension (set.wav with wav2048), stands in for a missing one (table with
// fuw), and an upper-case extension is accepted. 0x5DC is 1500, so that case also shows a hex
// offset reaching the right set.
TEST(CliExport, WritesTheChosenSetInTheFormatNamedByFlagOrExtension) {
  const struct {
    const char* output;
    const char* format;  // nullptr: from the extension
    std::vector<std::string> args;
    ExportFormat expected;
    std::int32_t position;  // of the set that must be written
  } cases[] = {
      {"set.fuw", nullptr, {}, ExportFormat::kFuw, 1500},
      {"set.DMW", nullptr, {"--rank", "2"}, ExportFormat::kDmw, 700},
      {"set.wt", nullptr, {"--offset", "700"}, ExportFormat::kWt, 700},
      {"set.wav", nullptr, {}, ExportFormat::kWav, 1500},
      {"set.wav", "wav2048", {"--offset", "0x5DC"}, ExportFormat::kWav2048, 1500},
      {"table", "fuw", {}, ExportFormat::kFuw, 1500},
      {"set.fxb", nullptr, {}, ExportFormat::kBank, 1500},
      {"set.bin", "dat", {"-r", "2"}, ExportFormat::kDump, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " " + (c.format ? c.format : ""));
    // A new source for each case: the listing at the end must hold this case's files alone.
    Source source;
    std::vector<std::string> args = {"export", source.path, "-o", (source.out / c.output).string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.format != nullptr) args.insert(args.end(), {"--format", c.format});
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const auto table = SearchBytes(source.bytes);
    ASSERT_EQ(table->count, 2);
    // Picks entry 0 if it is at the wanted position, else entry 1. With --rank 2 the wanted 700 is
    // not entry 0 (1500), so entry 1 is taken; the assertion after it catches a position that is
    // in neither.
    const Candidate& set = table->entries[table->entries[0].position == c.position ? 0 : 1];
    ASSERT_EQ(set.position, c.position);
    // Given the same output path as the command, because the file names are derived from it. A
    // format may give several files, so everything below works on a list.
    const std::vector<FileToSave> expected = ExportFiles(set, c.expected, source.out / c.output);
    std::vector<std::string> expectedNames;
    for (const FileToSave& file : expected) {
      EXPECT_EQ(ReadBytes(file.path), file.bytes) << file.path;
      expectedNames.push_back(file.path.filename().string());
      // Standard output must name each file with its true size on a line's end; other text around
      // it is allowed.
      EXPECT_NE(
          run.out.find(file.path.string() + " (" + std::to_string(file.bytes.size()) + " bytes)\n"),
          std::string::npos)
          << run.out;
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    // Comparing the whole listing also fails on a temporary file left beside the right ones.
    EXPECT_EQ(NamesIn(source.out), expectedNames);
  }
}

TEST(CliExport, RefusesWhatItCannotWriteAndLeavesNothing) {
  const struct {
    const char* name;
    std::vector<std::string> extra;  // after "export SOURCE -o out/<output>"
    const char* output;
    int status;
    // The output path differs on each run, so the text carries the mark OUT, which the loop
    // replaces.
    std::string err;  // exact, with OUT for the output path
  } cases[] = {
      {"unknown extension",
       {},
       "set.mp3",
       2,
       "wavelode-cli: OUT: no format is called 'mp3'; name one with --format: fxb, dat, fuw, dmw, "
       "wt, wav, "
       "wav2048\n"},
      {"no extension",
       {},
       "set",
       2,
       "wavelode-cli: OUT: the name has no extension; name a format with --format: fxb, dat, fuw, "
       "dmw, wt, wav, "
       "wav2048\n"},
      {"unknown format",
       {"--format", "mp3"},
       "set.wav",
       2,
       "wavelode-cli: unknown format 'mp3' (expected one of: fxb, dat, fuw, dmw, wt, wav, "
       "wav2048)\n"
       "Try 'wavelode-cli help export' for more information.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Source source;
    const std::string out = (source.out / c.output).string();
    std::vector<std::string> args = {"export", source.path, "-o", out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitStatus, c.status);
    std::string err = c.err;
    // The format error has no OUT, and replace() at npos would throw, hence the test first. Only
    // the first OUT is replaced; 3 is its length.
    if (err.find("OUT") != std::string::npos) err.replace(err.find("OUT"), 3, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(NamesIn(source.out).empty());
  }
}

// The sixth file's name is taken by a folder: the five before it must not
// stay, and an older file of the set keeps its content.
TEST(CliExport, AFailingMultiFileExportLeavesNothingBehind) {
  Source source;
  // A folder cannot be replaced by a regular file, which makes the export fail at this one name
  // while the other names could be written.
  fs::create_directory(source.out / "set-6.dmw");
  const Bytes old(37, 0xEE);
  // The same folder as source.out, reached from the scratch folder's root.
  source.dir.Write("out/set-1.dmw", old);
  const CliRun run = RunCli({"export", source.path, "-o", (source.out / "set.dmw").string()});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err,
            "wavelode-cli: " + (source.out / "set-6.dmw").string() +
                ": cannot write: it is a directory, not a regular file; nothing was written\n");
  // Just the two names made above: set-2 to set-5 must be gone, and the folder in the way must
  // still be there.
  EXPECT_EQ(NamesIn(source.out), (std::vector<std::string>{"set-1.dmw", "set-6.dmw"}));
  EXPECT_EQ(ReadBytes(source.out / "set-1.dmw"), old);
}

// A block that fails a test of the search is named with the test it failed.
TEST(CliExport, OffsetMustHoldABlockThatPassesTheBlockTests) {
  // Only the third wave is changed, to samples 8 + j % 8, that is 8..15. It never goes below 8, so
  // it has no crossing of the midline; the message counts waves from 1 and calls it wave 3.
  WaveBlock oneWaveAboveMid = RotatedRamps(4);
  for (int j = 0; j < kWaveLength; ++j)
    oneWaveAboveMid[2 * kWaveLength + j] = static_cast<std::uint8_t>(8 + j % 8);
  // Eight equal, nearly flat waves: one sample 8, the rest 7.
  WaveBlock flat{};
  for (int i = 0; i < kBlockSize; ++i)
    flat[i] = static_cast<std::uint8_t>(i % kWaveLength == 0 ? 8 : 7);
  TempDir dir;
  const Bytes bytes =
      WithBlocks(3000, {{1500, RotatedRamps(4)}, {400, oneWaveAboveMid}, {2000, flat}});
  const std::string path = dir.Write("source.bin", bytes).string();
  // The index is computed here, not written down, because the expected message quotes it. The
  // assertion makes sure that this block really falls under the threshold of 200.
  const std::int32_t flatScore = ScoreWaveBlock(flat.data());
  ASSERT_LT(flatScore, 200);

  // Status 1 means a whole block that is no set, 2 an offset with no whole block. A block at 1501
  // covers 1501..1756, one byte past the set's end at 1755, and that byte is ordinary data of 16
  // or more. At 2900 a block would need 3156 bytes.
  const struct {
    const char* offset;
    int status;
    std::string err;
  } cases[] = {
      {"1501", 1,
       path + ": the block at offset 1501 (0x5DD) is not a wave set: the byte at 1756 (0x6DC) is "
              "above 15"},
      {"0x190", 1,
       path +
           ": the block at offset 400 (0x190) is not a wave set: wave 3 does not cross the midline "
           "(index " +
           std::to_string(ScoreWaveBlock(oneWaveAboveMid.data())) + ")"},
      {"2000", 1,
       path + ": the block at offset 2000 (0x7D0) is not a wave set: its index " +
           std::to_string(flatScore) + " is under 200"},
      {"2900", 2, path + ": no whole block at offset 2900 (0xB54): the source has 3000 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    // The cases can share one name because none of them may create it.
    const std::string out = (dir.Path() / "set.wt").string();
    const CliRun run = RunCli({"export", path, "--offset", c.offset, "-o", out});
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.err, "wavelode-cli: " + c.err + "\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

#ifndef _WIN32
// The result keeps sox's line end, so expected values end in \n. The checks are EXPECT because
// gtest's ASSERT needs a function that returns void.
std::string SoxInfo(const std::string& flag, const fs::path& wav) {
  const CliRun run = RunProgram("sox", {"--i", flag, wav.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no warning about the header either
  return run.out;
}

TEST(CliExportPosix, SoxReadsEveryWavAsWritten) {
  const struct {
    const char* name;
    std::vector<std::string> command;  // OUT and SOURCE are filled in
    // Sample counts cover eight waves: 8 * 32 = 256, 8 * 2048 = 16384, and for the audition 8 *
    // 0.25 s * 44100 = 88200.
    std::string samples, encoding, bits;
  } cases[] = {
      {"wav", {"export", "SOURCE", "-o", "OUT"}, "256\n", "Floating Point PCM\n", "32\n"},
      {"wav2048",
       {"export", "SOURCE", "-o", "OUT", "--format", "wav2048"},
       "16384\n",
       "Floating Point PCM\n",
       "32\n"},
      {"audition",
       {"listen", "SOURCE", "-o", "OUT", "--seconds", "0.25"},
       "88200\n",
       "Signed Integer PCM\n",
       "16\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Source source;
    const fs::path out = source.out / "set.wav";
    std::vector<std::string> args = c.command;
    // Works on a copy by reference; an argument is replaced only when it is the whole placeholder.
    for (std::string& arg : args) {
      if (arg == "SOURCE") arg = source.path;
      if (arg == "OUT") arg = out.string();
    }
    ASSERT_EQ(RunCli(args).exitStatus, 0);
    EXPECT_EQ(SoxInfo("-r", out), "44100\n");
    EXPECT_EQ(SoxInfo("-c", out), "1\n");
    EXPECT_EQ(SoxInfo("-s", out), c.samples);
    EXPECT_EQ(SoxInfo("-e", out), c.encoding);
    EXPECT_EQ(SoxInfo("-b", out), c.bits);
  }
}
#endif

// Wave 1 of the set is the ramp 0, 0, 1, 1, ... 15, 15: each cycle starts
// where the top level drops to the bottom one. The mean distance between
// those drops over one second gives the pitch.
TEST(CliListen, EachWavePlaysAtTheNotesPitchForTheGivenLength) {
  const struct {
    const char* note;
    double hz;
  } cases[] = {{"A4", 440.0}, {"C3", 130.8128}, {"Eb5", 622.2540}, {"a#2", 116.5409}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    Source source;
    const fs::path out = source.out / "listen.wav";
    // No --seconds, so each wave gets the default of one second, 44100 samples.
    const CliRun run =
        RunCli({"listen", source.path, "--offset", "1500", "-o", out.string(), "--note", c.note});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const Bytes wav = ReadBytes(out);
    // A 44-byte header, then eight seconds of 2-byte samples.
    ASSERT_EQ(wav.size(), 44u + 8 * 44100 * 2);
    ASSERT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");

    std::vector<std::size_t> cycleStarts;
    // The first 44100 samples are wave 1. Starting at 1 keeps at(n - 1) inside the data.
    for (std::size_t n = 1; n < 44100; ++n) {
      const auto at = [&](std::size_t i) {
        // Joins two little-endian bytes; the cast restores the sign. Bytes 01 80 give 0x8001,
        // which is -32767.
        return static_cast<std::int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
      };
      if (at(n - 1) == 32767 && at(n) == -32767) cycleStarts.push_back(n);
    }
    // The lowest note, 116.5 Hz, still gives over 100 drops, and the division below needs at least
    // two.
    ASSERT_GT(cycleStarts.size(), 100u);
    // N drops enclose N - 1 cycles. The mean is needed because a drop falls on a whole sample: A4
    // has 44100 / 440 = 100.23 samples a cycle, which no single distance can show.
    const double period =
        static_cast<double>(cycleStarts.back() - cycleStarts.front()) / (cycleStarts.size() - 1);
    EXPECT_NEAR(44100.0 / period, c.hz, 0.05);
  }
}

}  // namespace
}  // namespace wavelode::test
