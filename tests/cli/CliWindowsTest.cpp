// What only the Windows program meets: a name outside the ANSI code page on
// the wide command line, save targets that are devices or folders, a read
// error through the Unix side of Wine, and archives in a build without an
// archive library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/ScratchDir.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

std::string Example() {
  return Shown(SourceDir() / "examples" / "example.bin");
}

TEST(CliWindows, ANameOutsideTheCodePageComesThroughInUtf8) {
  TempDir dir;
  const fs::path japanese = dir.Path() / fs::u8path("波形.bin");
  WriteBytes(japanese, ReadBytes(SourceDir() / "examples" / "example.bin"));
  const CliRun run = RunCli({"scan", "--table", Shown(japanese)});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string name = Shown(japanese);
  EXPECT_EQ(run.out, name + "\t1\t2345\t0x929\t732\n" + name + "\t2\t1024\t0x400\t640\n" + name +
                         "\t3\t4660\t0x1234\t640\n" + name + "\t4\t3584\t0xE00\t596\n");
}

TEST(CliWindows, SavesOntoDevicesAndFoldersAreRefusedAndWriteNothing) {
  TempDir dir;
  fs::create_directory(dir.Path() / "adir");
  const struct {
    const char* name;
    const char* kind;
  } cases[] = {{"NUL", "the device NUL"},
               {"COM1", "the device COM1"},
               {"CON.fxb", "the device CON"},
               {"adir", "a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = Shown(dir.Path() / c.name);
    const CliRun run = RunCli({"save", Example(), "-o", target});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "wavelode-cli: " + target + ": cannot write: it is " + c.kind +
                           ", not a regular file; nothing was written\n");
  }
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"adir"});
}

// /proc/self/mem opens, but reading its first page fails: an error, not an
// empty file.
TEST(CliWindows, AReadErrorIsAnError) {
  const CliRun run = RunCli({"scan", "Z:/proc/self/mem"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("wavelode-cli: Z:/proc/self/mem: cannot read: ", 0), 0u) << run.err;
}

// A zip is told by its magic number, not its name; this build searches its
// own bytes and cannot reach a member.
TEST(CliWindows, AZipIsSearchedAsItIsAndItsMembersCannotBeNamed) {
  TempDir dir;
  Bytes zip = {'P', 'K', 3, 4};
  const Bytes example = ReadBytes(SourceDir() / "examples" / "example.bin");
  zip.insert(zip.end(), example.begin(), example.end());
  const std::string path = Shown(dir.Write("roms.bin", zip));

  const CliRun scan = RunCli({"scan", "--table", path});
  EXPECT_EQ(scan.exitStatus, 0) << scan.err;
  EXPECT_EQ(scan.err, "wavelode-cli: note: " + path +
                          ": a zip file, but archives are not supported in this build: "
                          "searching its own bytes\n");
  EXPECT_EQ(scan.out.rfind(path + "\t1\t2349\t0x92D\t732\n", 0), 0u) << scan.out;

  const CliRun show = RunCli({"show", path + ":example.bin"});
  EXPECT_EQ(show.exitStatus, 2);
  EXPECT_EQ(show.out, "");
  EXPECT_EQ(show.err,
            "wavelode-cli: " + path + ":example.bin: archives are not supported in this build\n");
}

}  // namespace
}  // namespace wavelode::test
