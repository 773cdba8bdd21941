// wavelode-cli over archives, as users run it: the example found inside each
// kind of archive at the right member and offset, members named in JSON, a
// member whose name has a colon reached by save, export and show, a
// decompression bomb refused, a damaged member reported with the scan going
// on, --raw equal to the plain search of the same bytes, and a file that
// only looks compressed searched as it is. Archives are made by the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/ArchiveFixtures.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

Bytes Example() {
  return ReadBytes(SourceDir() / "examples" / "example.bin");
}

// The --table lines of the example's four sets under `name`, `shift` bytes
// further on than in the example itself.
std::string ExampleTable(const std::string& name, std::size_t shift = 0) {
  const struct {
    std::size_t offset;
    const char* score;
  } sets[] = {{2345, "732"}, {1024, "640"}, {4660, "640"}, {3584, "596"}};
  std::string table;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t offset = sets[i].offset + shift;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%zX", offset);
    table += name + "\t" + std::to_string(i + 1) + "\t" + std::to_string(offset) + "\t" + hex +
             "\t" + sets[i].score + "\n";
  }
  return table;
}

// Where a stored zip's first member's data starts: after the 30-byte local
// header, the name and the extra fields, whose lengths it gives at 26 and 28.
std::size_t FirstMemberData(const Bytes& zip) {
  return 30 + (zip[26] | zip[27] << 8) + (zip[28] | zip[29] << 8);
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

TEST(CliArchive, FindsTheExampleAtItsMemberAndOffsetInEachKindOfArchive) {
  const Bytes example = Example();
  const Bytes text(300, 'x');
  const Bytes innermost = MakeArchive(ArchiveFormat::kZipStored, {{"x.bin", example}});
  const Bytes middle = MakeArchive(ArchiveFormat::kZipStored, {{"inner.zip", innermost}});
  const struct {
    const char* name;
    std::string file;
    Bytes bytes;
    std::string out;
    std::string errStart;  // a note, or the summary when the archive holds several files
  } cases[] = {
      {"zip, deflated", "roms.zip",
       MakeArchive(ArchiveFormat::kZipDeflate, {{"notes.txt", text}, {"sound/prom.bin", example}}),
       ExampleTable("roms.zip:sound/prom.bin"), "scanned 2 files: 1 with sets; 6444 bytes in "},
      {"tar.gz", "set.tar.gz", MakeArchive(ArchiveFormat::kTarGz, {{"a/example.bin", example}}),
       ExampleTable("set.tar.gz:a/example.bin"), ""},
      {"7z", "set.7z", MakeArchive(ArchiveFormat::kSevenZip, {{"example.bin", example}}),
       ExampleTable("set.7z:example.bin"), ""},
      {"gzip", "example.bin.gz", MakeArchive(ArchiveFormat::kGzip, {{"data", example}}),
       ExampleTable("example.bin.gz:example.bin"), ""},
      {"zip inside a zip", "outer.zip",
       MakeArchive(
           ArchiveFormat::kZipStored,
           {{"inner.zip", MakeArchive(ArchiveFormat::kZipDeflate, {{"in/x.bin", example}})}}),
       ExampleTable("outer.zip:inner.zip:in/x.bin"), ""},
      {"a zip three deep: the innermost searched as it is", "deep.zip",
       MakeArchive(ArchiveFormat::kZipStored, {{"mid.zip", middle}}),
       ExampleTable("deep.zip:mid.zip:inner.zip", FirstMemberData(innermost)),
       "wavelode-cli: note: deep.zip:mid.zip:inner.zip: an archive this deep is searched as it "
       "is\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write(c.file, c.bytes);
    const CliRun run = RunCli({"scan", "--table", c.file}, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.out);
    if (c.errStart.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(StartsWith(run.err, c.errStart)) << run.err;
    }
  }
}

TEST(CliArchive, JsonNamesTheArchiveAndTheMember) {
  TempDir dir;
  const Bytes example = Example();
  dir.Write("roms.zip", MakeArchive(ArchiveFormat::kZipDeflate,
                                    {{"sound/prom.bin", example}, {"a:b.bin", example}}));
  const CliRun run = RunCli({"scan", "--json", "roms.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const std::string& entry :
       {std::string("\n{\"file\":\"roms.zip:sound/prom.bin\",\"archive\":\"roms.zip\","
                    "\"member\":\"sound/prom.bin\",\"size\":6144,\"mode\":\"distinct\","),
        std::string("\n{\"file\":\"roms.zip:a\\\\:b.bin\",\"archive\":\"roms.zip\","
                    "\"member\":\"a\\\\:b.bin\",\"size\":6144,\"mode\":\"distinct\",")}) {
    EXPECT_NE(run.out.find(entry), std::string::npos) << entry << "\nin:\n" << run.out;
  }
}

TEST(CliArchive, MemberNamesAreShownTerminalSafe) {
  TempDir dir;
  // A name that would set the terminal's title and break the table's line.
  dir.Write("roms.zip",
            MakeArchive(ArchiveFormat::kZipDeflate, {{"\x1b]0;pwned\x07\n.bin", Example()}}));
  const CliRun run = RunCli({"scan", "--table", "roms.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, ExampleTable("roms.zip:\\x1B]0;pwned\\x07\\n.bin"));
}

TEST(CliArchive, SaveExportAndShowReachAMemberWhoseNameHasAColon) {
  const Bytes example = Example();
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string outStart;
    std::string err;
    const char* written;      // a file the command must write, or nullptr
    std::size_t writtenFrom;  // the example's offset of its 256 bytes
  } cases[] = {
      {"show",
       {"show", "roms.zip:a\\:b.bin"},
       0,
       "rank 1 of roms.zip:a\\:b.bin (offset 2345 (0x929), index 732)\n",
       "",
       nullptr,
       0},
      {"save by rank",
       {"save", "roms.zip:a\\:b.bin", "--rank", "2", "-o", "out.dat"},
       0,
       "saved rank 2 of roms.zip:a\\:b.bin (offset 1024 (0x400), index 640) to out.dat as a raw "
       "dump, 256 bytes\n",
       "",
       "out.dat",
       1024},
      {"export by offset",
       {"export", "roms.zip:a\\:b.bin", "--offset", "0x1234", "-o", "set.dat"},
       0,
       "exported roms.zip:a\\:b.bin at offset 4660 (0x1234) (index 640) as ",
       "",
       "set.dat",
       4660},
      {"save into a folder, named after the member",
       {"save", "roms.zip:a\\:b.bin", "-d", "."},
       0,
       "saved rank 1 of roms.zip:a\\:b.bin",
       "",
       "a:b.bin-0x929.dat",
       2345},
      {"a member that is not there",
       {"show", "roms.zip:b.bin"},
       2,
       "",
       "wavelode-cli: roms.zip:b.bin: no such member in the archive\n",
       nullptr,
       0},
      {"the archive whole",
       {"show", "roms.zip"},
       2,
       "",
       "wavelode-cli: roms.zip: a zip archive: name one of its members as ARCHIVE:MEMBER (scan "
       "lists them), or give --raw to use its own bytes\n",
       nullptr,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("roms.zip", MakeArchive(ArchiveFormat::kZipDeflate, {{"a:b.bin", example}}));
    const CliRun run = RunCli(c.args, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_TRUE(StartsWith(run.out, c.outStart)) << run.out;
    EXPECT_EQ(run.err, c.err);
    if (c.written) {
      EXPECT_EQ(ReadBytes(dir.Path() / c.written), Slice(example, c.writtenFrom, 256));
    }
  }
}

TEST(CliArchive, ABombIsRefusedAndTheScanGoesOn) {
  TempDir dir;
  // 100 MiB of 0xFF pack to about 100 KiB: past the 64 MiB floor, far past
  // 100:1. (0xFF rather than zeros: the search passes over it fastest.)
  dir.Write("bomb.zip",
            MakeArchive(ArchiveFormat::kZipDeflate,
                        {{"blank.bin", Bytes(100 << 20, 0xFF)}, {"after.bin", Example()}}));
  const CliRun run = RunCli({"scan", "--table", "bomb.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, ExampleTable("bomb.zip:after.bin"));
  EXPECT_TRUE(StartsWith(run.err,
                         "wavelode-cli: bomb.zip:blank.bin: refused as a decompression bomb: past "
                         "64 MiB it expands to more than 100 times its packed size; skipped\n"
                         "scanned 2 files: 1 with sets, 1 with errors; 6144 bytes in "))
      << run.err;
}

TEST(CliArchive, ADamagedMemberIsReportedAndTheScanGoesOn) {
  TempDir dir;
  const Bytes example = Example();
  Bytes zip =
      MakeArchive(ArchiveFormat::kZipDeflate, {{"broken.bin", example}, {"whole.bin", example}});
  const std::size_t data = FirstMemberData(zip);
  for (std::size_t i = data + 10; i < data + 110; ++i) zip[i] = static_cast<std::uint8_t>(i * 7);
  dir.Write("damaged.zip", zip);
  dir.Write("plain.bin", example);
  const CliRun run =
      RunCli({"scan", "--table", "damaged.zip", "plain.bin"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, ExampleTable("damaged.zip:whole.bin") + ExampleTable("plain.bin"));
  EXPECT_TRUE(StartsWith(run.err,
                         "wavelode-cli: damaged.zip:broken.bin: ZIP decompression failed (-3)\n"
                         "scanned 3 files: 2 with sets, 1 with errors; 12288 bytes in "))
      << run.err;
}

TEST(CliArchive, RawSearchesTheArchivesOwnBytesAsAPlainFile) {
  TempDir dir;
  const Bytes zip = MakeArchive(ArchiveFormat::kZipStored, {{"example.bin", Example()}});
  dir.Write("stored.zip", zip);
  const CliRun raw = RunCli({"scan", "--raw", "stored.zip"}, InDirectory(dir.Path()));
  // Standard input is never opened as an archive: the plain search of the bytes.
  CliRunOptions piped = InDirectory(dir.Path());
  piped.stdinBytes.assign(zip.begin(), zip.end());
  const CliRun plain = RunCli({"scan", "-"}, piped);
  EXPECT_EQ(raw.exitStatus, 0);
  EXPECT_EQ(raw.err, "");
  const std::string stdinName = "(standard input): ";
  ASSERT_TRUE(StartsWith(plain.out, stdinName)) << plain.out;
  EXPECT_EQ(raw.out, "stored.zip: " + plain.out.substr(stdinName.size()));
  EXPECT_NE(raw.out.find(" 4 candidates "), std::string::npos) << raw.out;
  // The stored member sits after its header, so its sets are further on.
  EXPECT_EQ(RunCli({"scan", "--table", "stored.zip"}, InDirectory(dir.Path())).out,
            ExampleTable("stored.zip:example.bin"));
}

TEST(CliArchive, AFileThatOnlyLooksCompressedIsSearchedAsItIs) {
  TempDir dir;
  Bytes bytes = {0x1F, 0x8B, 0x00};  // gzip's magic, then no valid header
  const Bytes example = Example();
  bytes.insert(bytes.end(), example.begin(), example.end());
  dir.Write("fake.gz", bytes);
  const CliRun run = RunCli({"scan", "--table", "fake.gz"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out,
            "fake.gz\t1\t2348\t0x92C\t732\nfake.gz\t2\t1027\t0x403\t640\n"
            "fake.gz\t3\t4663\t0x1237\t640\nfake.gz\t4\t3587\t0xE03\t596\n");
  EXPECT_EQ(run.err,
            "wavelode-cli: note: fake.gz: a gzip file, but not readable as one (its compressed "
            "data is not valid): searching its own bytes\n");
}

}  // namespace
}  // namespace wavelode::test
