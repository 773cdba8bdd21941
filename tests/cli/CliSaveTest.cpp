// `wavelode-cli save`: the file it writes must be exactly what the bank or
// dump writer makes of the chosen candidate, in the format the name selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/BankWriter.h"
#include "export/ByteSink.h"
#include "export/DumpWriter.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/ScratchDir.h"

namespace wavelode::test {
namespace {

struct SaveCase {
  const char* outputName;
  int rank;
  bool bank;
  bool note;  // a name other than .fxb or .dat is told that it got the dump
};

// Only the exact lower-case extension "fxb" selects the bank.
const SaveCase kSaveCases[] = {
    {"wave.fxb", 1, true, false}, {"wave.fxb", 2, true, false},     {"wave.FXB", 1, false, true},
    {"wave.Fxb", 2, false, true}, {"wave.dat", 1, false, false},    {"wave.dat", 2, false, false},
    {"wave", 1, false, true},     {"wave.fxb.txt", 1, false, true}, {"wave.wav", 1, false, true},
};

TEST(CliSave, WritesTheChosenCandidateInTheFormatTheNameSelects) {
  TempDir dir;
  const Bytes source = WithBlocks(3000, {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}});
  const std::string sourcePath = dir.Write("source.bin", source).string();
  const auto table = SearchBytes(source);
  ASSERT_EQ(table->count, 2);

  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(std::string(c.outputName) + " rank " + std::to_string(c.rank));
    const std::string out = (dir.Path() / c.outputName).string();
    // A stale file of the same name is replaced, not appended to.
    dir.Write(c.outputName, Bytes(5000, 0xEE));
    const CliRun run =
        RunCli({"save", sourcePath, "--rank", std::to_string(c.rank), "--output", out});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err,
              c.note ? "wavelode-cli: note: " + out +
                           " got the raw 256-byte dump, as every name not ending in .fxb does; "
                           "'wavelode-cli export' writes other formats\n"
                     : "");

    const Candidate& candidate = table->entries[c.rank - 1];
    MemorySink expected;
    ASSERT_TRUE(c.bank ? WriteBank(candidate, expected) : WriteDump(candidate, expected));
    const Bytes written = ReadBytes(out);
    EXPECT_EQ(written.size(), c.bank ? kBankFileSize : kDumpFileSize);
    EXPECT_TRUE(written == expected.Bytes());
    EXPECT_NE(run.out.find(out), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("offset " + std::to_string(candidate.position)), std::string::npos)
        << run.out;
  }
}

// A dump is itself a 256-byte source in which the search finds the block again.
TEST(CliSave, SavedDumpScansAsTheSameCandidate) {
  TempDir dir;
  const Bytes source = WithBlocks(3000, {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}});
  const std::string sourcePath = dir.Write("source.bin", source).string();
  const std::string dump = (dir.Path() / "best.dat").string();
  ASSERT_EQ(RunCli({"save", sourcePath, "-o", dump}).exitStatus, 0);

  const int bestScore = SearchBytes(source)->entries[0].score;
  const CliRun scan = RunCli({"scan", dump});
  EXPECT_EQ(scan.exitStatus, 0);
  EXPECT_EQ(scan.out.rfind(dump +
                               ": 256 bytes, 1 candidate (distinct: 1 accepted, 1 kept)\n\nrank 1: "
                               "offset 0 (0x0), index " +
                               std::to_string(bestScore) + "\n",
                           0),
            0u)
      << scan.out;
}

}  // namespace
}  // namespace wavelode::test

namespace wavelode::test {
namespace {

// `repair DIR`: what it says and what the folder holds afterwards. A killed
// save's journal here names a temporary file it made before its commit.
struct RepairCliCase {
  const char* name;
  bool journal;                   // a killed save's journal and temporary file are there
  std::vector<std::string> args;  // after "repair"; "@" is the folder
  int status;
  std::string out;  // "@" is the folder
  std::string err;
  std::vector<std::string> left;  // the folder's names afterwards
};

std::string InFolder(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

TEST(CliRepair, UndoesKilledSavesAndSaysHowMany) {
  const std::string temp = ".x.fxb.7-0000abcd.wavelode-tmp";
  const RepairCliCase cases[] = {
      {"killed_save", true, {"@"}, 0, "@: 1 killed save repaired\n", "", {"x.fxb"}},
      {"nothing_to_do", false, {"@"}, 0, "@: 0 killed saves repaired\n", "", {"x.fxb"}},
      {"not_a_folder",
       false,
       {"@/x.fxb"},
       2,
       "",
       "wavelode-cli: @/x.fxb: not a folder\n",
       {"x.fxb"}},
      {"two_folders",
       true,
       {"@", "@"},
       2,
       "",
       "wavelode-cli: repair needs exactly one folder and takes no options\n"
       "Try 'wavelode-cli help repair' for more information.\n",
       {temp, ".x.fxb.wavelode-journal", "x.fxb"}},
  };
  for (const RepairCliCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.Path().string();
    dir.Write("x.fxb", Bytes(10, 1));
    if (c.journal) {
      dir.Write(temp, Bytes(10, 2));
      const std::string journal =
          "wavelode-journal :" + folder + "/x.fxb\nmade :" + folder + "/" + temp + "\n";
      dir.Write(".x.fxb.wavelode-journal", Bytes(journal.begin(), journal.end()));
    }
    std::vector<std::string> args = {"repair"};
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, folder));
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, InFolder(c.out, folder));
    EXPECT_EQ(run.err, InFolder(c.err, folder));
    EXPECT_EQ(ListNames(dir.Path()), c.left);
    EXPECT_TRUE(ReadBytes(dir.Path() / "x.fxb") == Bytes(10, 1));
  }
}

}  // namespace
}  // namespace wavelode::test
