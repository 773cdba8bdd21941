// wavelode-cli over collections, as users run it: folders with -r (an
// unreadable file among them), standard input against the same file, several
// saves from one search with name collisions, and a save by offset refused.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/reports/HtmlCatalog.h"
#include "export/BankWriter.h"
#include "export/ByteSink.h"
#include "cli/reports/JsonReport.h"
#include "export/DumpWriter.h"
#include "files/SystemErrorText.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

// Blocks of different scores, fenced by ordinary bytes: each is one set.
Bytes ThreeSets() {
  // The 4000 bytes hold blocks at 700, 1500 and 2600, far enough apart that no two overlap. The
  // tests below rely on both the size and the count of three.
  return WithBlocks(4000,
                    {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}, {2600, RotatedRamps(5)}});
}

// Keeps a file from the program while it lives: on POSIX no read permission
// (and the program runs as an ordinary user, since root reads anything); on
// Windows a handle open on it that shares nothing.
class UnreadableFile {
 public:
  explicit UnreadableFile(const std::filesystem::path& path) {
#ifdef _WIN32
    // A share mode of 0 makes every later open of the file fail while this handle lives, so the
    // program meets a sharing violation, the error Reason() words.
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A constructor can't use the ASSERT macros, which return from the function, so a failed open
    // is only recorded here and the destructor has to check the handle again.
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << GetLastError();
#else
    std::filesystem::permissions(path, std::filesystem::perms::none);
#endif
  }
  ~UnreadableFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#endif
  }
  // A copy would close the same Windows handle a second time.
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

  // How the program runs to meet it, and the system's reason it gives.
  CliRunOptions Options() const {
    CliRunOptions options;
#ifndef _WIN32
    // Root passes over the permission bits, so only a root test run asks for another user. An
    // ordinary user already meets the refusal.
    options.asUnprivilegedUser = geteuid() == 0;
#endif
    return options;
  }
  static std::string Reason() {
#ifdef _WIN32
    return SystemErrorText(ERROR_SHARING_VIOLATION);
#else
    return "Permission denied";
#endif
  }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};

TEST(CliCollection, FolderScanGoesOnPastAnUnreadableFile) {
  TempDir dir;
  const std::string d = dir.Path().string();
  std::filesystem::create_directory(dir.Path() / "sub");
  dir.Write("sub/sets.bin", ThreeSets());
  dir.Write("a-plain.bin", OrdinaryBytes(700));
  const std::filesystem::path secretPath = dir.Write("b-secret.bin", ThreeSets());
  const std::string secret = Shown(secretPath);
  // This must come after the write, which needs the file open to it, and must live through all the
  // runs below. Being declared after dir, it is destroyed first, so on Windows the handle is
  // closed before dir goes.
  const UnreadableFile unreadable(secretPath);
  const std::string sets = Shown(dir.Path() / "sub" / "sets.bin");
  // The expected rows come from a search made in this process, so the test fixes how the program
  // prints ranks, positions and scores without writing the scores down.
  const auto table = SearchBytes(ThreeSets());
  // The loop below reads entries 0 to 2, so a different count has to stop the test here.
  ASSERT_EQ(table->count, 3);

  struct FolderCase {
    std::vector<std::string> args;
    std::string out;
  };
  std::string tableLines, nullTableLines;
  for (int i = 0; i < 3; ++i) {
    const Candidate& c = table->entries[i];
    std::ostringstream hex;
    hex << std::uppercase << std::hex << c.position;
    // A row is rank, decimal position, hex position and score, parted by tabs. A set at 700 gives
    // "700" and then "0x2BC"; the "0x" is added by hand, so its x stays small while the digits are
    // capitals.
    const std::string rest = std::to_string(i + 1) + "\t" + std::to_string(c.position) + "\t0x" +
                             hex.str() + "\t" + std::to_string(c.score) + "\n";
    tableLines += sets + "\t" + rest;
    // The NUL is added as a char. Written as the string "\0" it would count as empty and add
    // nothing. Only the byte after the path changes; the row still ends in a newline.
    nullTableLines += sets + '\0' + rest;
  }
  // As grep does, the report of several files leaves out those without a set.
  const CliRun alone = RunCli({"scan", sets});
  ASSERT_EQ(alone.exitStatus, 0) << alone.err;
  // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
  // distinct counts after it are left open.
  ASSERT_EQ(alone.out.rfind(sets + ": 4000 bytes, 3 candidates (distinct: ", 0), 0u);
  // The options are spelled short, long and joined (-lr0) on purpose. With -v the file without
  // sets is reported too, ahead of the one in sub, and a blank line parts the two reports.
  const FolderCase cases[] = {
      {{"scan", "-r", "--table", d}, tableLines},
      {{"scan", "-r", "--table", "-0", d}, nullTableLines},
      {{"scan", "--files-with-sets", "--recursive", d}, sets + "\n"},
      {{"scan", "-lr0", d}, sets + '\0'},
      {{"scan", "-r", d}, alone.out},
      {{"scan", "-r", "-v", d},
       Shown(dir.Path() / "a-plain.bin") +
           ": 700 bytes, 0 candidates (distinct: 0 accepted, 0 kept)\n\n" + alone.out},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const CliRun run = RunCli(c.args, unreadable.Options());
    // One unreadable file makes the status 2 even though sets were found and printed in full.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, c.out);
    // The unreadable file counts among the 3 scanned but adds no bytes: 4000 + 700 = 4700. The
    // time taken differs from run to run, so only the text before it and the closing " s" are
    // checked.
    const std::string errStart = "wavelode-cli: " + secret + ": " + UnreadableFile::Reason() +
                                 "\nscanned 3 files: 1 with sets, 1 with errors; 4700 bytes in ";
    EXPECT_EQ(run.err.rfind(errStart, 0), 0u) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 3), " s\n") << run.err;
  }
}

TEST(CliCollection, StandardInputReadsAsTheSameBytesInAFile) {
  TempDir dir;
  const Bytes bytes = ReadBytes(SourceDir() / "examples" / "example.bin");
  const std::string path = dir.Write("example.bin", bytes).string();
  CliRunOptions piped;
  piped.stdinBytes.assign(bytes.begin(), bytes.end());

  for (const char* form : {"--json", "--table", "--window"}) {
    SCOPED_TRACE(form);
    const CliRun fromFile = RunCli({"scan", form, path});
    const CliRun fromPipe = RunCli({"scan", form, "-"}, piped);
    EXPECT_EQ(fromPipe.exitStatus, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.err, "");
    // The report for standard input should differ from the file's only in the name, so the
    // expected text is the file's own output with each name swapped.
    std::string expected = fromFile.out;
    // In JSON the path is quoted and may be escaped, as with Windows backslashes, so the search is
    // for the encoded form, quotes included.
    const std::string shownName = std::string(form) == "--json" ? JsonString(path) : path;
    const std::string stdinName =
        std::string(form) == "--json" ? "\"(standard input)\"" : "(standard input)";
    // The search goes on after the text just put in, so a replacement is never searched again.
    for (std::size_t at = expected.find(shownName); at != std::string::npos;
         at = expected.find(shownName, at + stdinName.size())) {
      expected.replace(at, shownName.size(), stdinName);
    }
    EXPECT_EQ(fromPipe.out, expected);
  }

  const std::string dump = (dir.Path() / "organ.dat").string();
  // 0x929 is 9 * 256 + 41 = 2345, the decimal form the message shows beside it.
  const CliRun saved = RunCli({"save", "-", "--offset", "0x929", "-o", dump}, piped);
  EXPECT_EQ(saved.exitStatus, 0) << saved.err;
  EXPECT_EQ(saved.out, "saved the block of (standard input) (offset 2345 (0x929), index 732) to " +
                           dump + " as a raw dump, 256 bytes\n");
  // A raw dump is the block's 256 bytes exactly as they stand in the source. Comparing inside
  // EXPECT_TRUE keeps a failure from printing them all.
  EXPECT_TRUE(ReadBytes(dump) == Bytes(bytes.begin() + 2345, bytes.begin() + 2345 + 256));
}

std::string Hex(std::int32_t value) {
  std::ostringstream hex;
  hex << "0x" << std::uppercase << std::hex << value;
  return hex.str();
}

// The cases share one folder and run in order, each meeting the files the earlier ones left, so
// they can't be reordered or run alone without changing the expected names.
TEST(CliCollection, SeveralSavesFromOneSearchNeverOverwrite) {
  TempDir dir;
  const std::string source = dir.Write("src.bin", ThreeSets()).string();
  const auto table = SearchBytes(ThreeSets());
  ASSERT_EQ(table->count, 3);
  // The saves get a folder of their own, apart from the source, so that the count of files at the
  // end takes in nothing else.
  const std::filesystem::path out = dir.Path() / "sets";
  std::filesystem::create_directory(out);
  const std::string o = out.string();
  const Candidate& first = table->entries[0];
  const Candidate& third = table->entries[2];
  // Someone else's file holds the name the best set would get.
  const std::string taken = "src.bin-" + Hex(first.position) + ".dat";
  const Bytes theirs(10, 0x42);
  {
    // The inner scope closes the stream, so the ten bytes are on disk before the program first
    // looks at the folder.
    std::ofstream file(out / taken, std::ios::binary);
    file.write(reinterpret_cast<const char*>(theirs.data()),
               static_cast<std::streamsize>(theirs.size()));
  }

  struct SaveCase {
    std::vector<std::string> args;
    std::string out;
  };
  auto line = [&](int rank, const Candidate& c, const std::string& name, bool bank) {
    return "saved rank " + std::to_string(rank) + " of " + source + " (offset " +
           std::to_string(c.position) + " (" + Hex(c.position) + "), index " +
           std::to_string(c.score) + ") to " + Shown(out / name) +
           (bank ? " as a preset bank, 3484 bytes\n" : " as a raw dump, 256 bytes\n");
  };
  const std::string firstName = "src.bin-" + Hex(first.position);
  const std::string thirdName = "src.bin-" + Hex(third.position);
  // Ranks are saved in the order given, 3 before 1. The best set's .dat name is taken, so it gets
  // -2 and in the next run -3. Banks end in .fxb and collide with no dump: the first --all run
  // uses plain names, the second -2 for all three. For save, -r means rank, not recursive.
  const SaveCase cases[] = {
      {{"save", source, "--rank", "3,1", "-d", o},
       line(3, third, thirdName + ".dat", false) + line(1, first, firstName + "-2.dat", false)},
      {{"save", source, "-r", "1", "-d", o}, line(1, first, firstName + "-3.dat", false)},
      {{"save", source, "--all", "--bank", "-d", o},
       line(1, first, firstName + ".fxb", true) +
           line(2, table->entries[1], "src.bin-" + Hex(table->entries[1].position) + ".fxb", true) +
           line(3, third, thirdName + ".fxb", true)},
      {{"save", source, "--all", "--bank", "-d", o},
       line(1, first, firstName + "-2.fxb", true) +
           line(2, table->entries[1], "src.bin-" + Hex(table->entries[1].position) + "-2.fxb",
                true) +
           line(3, third, thirdName + "-2.fxb", true)},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args[3]);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
  }

  // The messages alone don't prove that nothing was overwritten, so the files are read back,
  // beginning with the one that was there first.
  EXPECT_TRUE(ReadBytes(out / taken) == theirs);
  MemorySink dump;
  ASSERT_TRUE(WriteDump(first, dump));
  EXPECT_TRUE(ReadBytes(out / (firstName + "-2.dat")) == dump.Bytes());
  EXPECT_TRUE(ReadBytes(out / (firstName + "-3.dat")) == dump.Bytes());
  MemorySink bank;
  ASSERT_TRUE(WriteBank(third, bank));
  EXPECT_TRUE(ReadBytes(out / (thirdName + "-2.fxb")) == bank.Bytes());
  // One file from before, then 2 + 1 dumps and 3 + 3 banks make 10. A lost or stray file would
  // change the sum.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                          std::filesystem::directory_iterator()),
            10);
}

TEST(CliCollection, SaveByOffsetRefusesABlockThatFailsTheTests) {
  TempDir dir;
  const std::string example = (SourceDir() / "examples" / "example.bin").string();
  const std::string out = (dir.Path() / "x.dat").string();
  struct OffsetCase {
    const char* offset;
    int exitStatus;
    std::string error;
  };
  // 0x928 is one byte before the good block at 0x929, so a near miss is refused and not moved into
  // place. At 6000 a block would end at 6256, past the 6144 bytes. That is status 2, while a whole
  // block that fails the tests is status 1.
  const OffsetCase cases[] = {
      {"5376", 1,
       "the block at offset 5376 (0x1500) is not a wave set: its index 196 is under 200"},
      {"0x928", 1,
       "the block at offset 2344 (0x928) is not a wave set: the byte at 2344 (0x928) is above 15"},
      {"6000", 2, "no whole block at offset 6000 (0x1770): the source has 6144 bytes"},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.offset);
    const CliRun run = RunCli({"save", example, "--offset", c.offset, "-o", out});
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "wavelode-cli: " + example + ": " + c.error + "\n");
    // Every case names the same output path, so a refusal that still created the file would show
    // here.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// The page opens filled: the scan's report is unchanged, and the page holds
// the file's figures and one record of 141 bytes per set (base64). A build
// without the page says how to get it and writes nothing.
TEST(CliCollection, HtmlCatalogHoldsTheScan) {
  TempDir dir;
  const std::string source = dir.Write("three.bin", ThreeSets()).string();
  const std::string page = (dir.Path() / "catalog.html").string();
  const CliRun plain = RunCli({"scan", source});
  const CliRun run = RunCli({"scan", source, "--html", page});
  // Whether the page is built in is known only when the test runs, so both outcomes are covered
  // and this branch ends the test early.
  if (EmbeddedPage().empty()) {
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "wavelode-cli: " + NoPageText() + "\n");
    EXPECT_FALSE(std::filesystem::exists(page));
    return;
  }
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, plain.out);
  std::ifstream in(page, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string start = "<script id=\"wl-catalog\" type=\"application/json\">";
  const std::size_t at = written.find(start);
  ASSERT_NE(at, std::string::npos);
  // Up to the catalog's opening tag the written page must match the built-in one byte for byte.
  EXPECT_EQ(written.substr(0, at), std::string(EmbeddedPage().substr(0, at)));
  const std::size_t end = written.find("</script>", at);
  const std::string catalog = written.substr(at + start.size(), end - at - start.size());
  const std::string head =
      "{\"files\":[{\"file\":" + JsonString(source) +
      ",\"size\":4000,\"mode\":\"distinct\",\"layout\":\"byte\",\"accepted\":3,\"kept\":3,"
      "\"belowMinScore\":0,\"cutByLimit\":0,\"stopped\":false,\"stoppedAt\":null,\"candidates\":[],"
      "\"count\":3}]}";
  // "candidates" is empty although the count is 3: the sets travel in the script element that
  // follows.
  EXPECT_EQ(catalog, head);
  const std::string sets = "</script><script id=\"wl-sets\" type=\"text/plain\">";
  EXPECT_EQ(written.substr(end, sets.size()), sets);
  const std::size_t setsEnd = written.find("</script>", end + sets.size());
  // 141 bytes are 47 groups of three, and each group becomes 4 characters, so a record takes 188
  // with no padding.
  EXPECT_EQ(setsEnd - end - sets.size(), 3 * 188u);  // three records of 141 bytes in base64
  // The 9 steps over "</script>". From there on the rest of the built-in page must follow
  // unchanged.
  EXPECT_EQ(written.substr(setsEnd + 9),
            std::string(EmbeddedPage().substr(EmbeddedPage().find(start) + start.size() + 13)));
}

}  // namespace
}  // namespace wavelode::test
