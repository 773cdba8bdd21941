// The save on every platform: exact bytes under plain and wide names, old
// content replaced, and a set of files written whole with nothing else left.
#include "files/SaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/FileBytes.h"
#include "tests/files/SaveFixtures.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// Contents no writer can produce (0xA5 is no nibble), in a size no save has.
std::vector<std::uint8_t> OldContent() {
  return std::vector<std::uint8_t>(1000, 0xA5);
}

#ifndef _WIN32
// The umask can only be read by setting it, so it is cleared for a moment and put straight back.
// It belongs to the whole process: a file made by another thread in between would get its mode
// unmasked.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. A file that
// cannot be examined gives 0, which matches none of the modes expected here.
mode_t ModeOf(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
#endif

struct SuccessCase {
  const char* name;
  const char* file_name;  // UTF-8
  SaveFormat format;
  bool target_exists;
  unsigned existing_mode;  // POSIX only: the existing file's mode, which the save keeps
};

void PrintTo(const SuccessCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveSucceeds : public ::testing::TestWithParam<SuccessCase> {};

TEST_P(SaveSucceeds, LeavesExactlyTheNewBytes) {
  const SuccessCase& c = GetParam();
  ScratchDir dir;
  // The name is given as UTF-8 on every platform, so it goes through u8path; a plain char string
  // would be read in the system's code page on Windows.
  const fs::path target = dir.Path() / fs::u8path(c.file_name);
  if (c.target_exists) {
    WriteBytes(target, OldContent());
#ifndef _WIN32
    // chmod ignores the umask, so the file has exactly the row's mode before the save.
    ASSERT_EQ(::chmod(target.c_str(), c.existing_mode), 0);
#endif
  }
  const Candidate candidate = DistinctWavesCandidate();

  const FileResult result = SaveCandidate(target, candidate, c.format);

  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(result.reason, "");
  EXPECT_EQ(result.path, fs::path());
  EXPECT_EQ(ReadFileBytes(target), FileBytes(candidate, c.format));
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{c.file_name});
#ifndef _WIN32
  // A new file gets the usual 0666 less the umask: 0644 under 022. The rows with an old file use
  // 0640 and 0600, so under that umask a save that merely created a fresh file would be noticed.
  const mode_t expected_mode = c.target_exists ? c.existing_mode : (0666 & ~CurrentUmask());
  EXPECT_EQ(ModeOf(target), expected_mode);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveSucceeds,
    ::testing::Values(SuccessCase{"NewBank", "wave.fxb", SaveFormat::kBank, false, 0},
                      SuccessCase{"NewDump", "wave.dat", SaveFormat::kDump, false, 0},
                      SuccessCase{"NewDumpWithAJapaneseName", "\xE6\xB3\xA2\xE5\xBD\xA2.dat",
                                  SaveFormat::kDump, false, 0},
                      SuccessCase{"BankOverLongerFile", "wave.fxb", SaveFormat::kBank, true, 0640},
                      SuccessCase{"DumpOverLongerFile", "wave.dat", SaveFormat::kDump, true, 0600}),
    [](const ::testing::TestParamInfo<SuccessCase>& info) { return info.param.name; });

TEST(SaveFiles, WritesEveryFileAndReplacesOldOnesLeavingNothingElse) {
  ScratchDir dir;
  // The old file is longer than its replacement, 50 bytes against 20, so a tail left from the old
  // content would fail the comparison below.
  WriteBytes(dir.Path() / "w-2.fuw", std::vector<std::uint8_t>(50, 0xA5));
  const std::vector<FileToSave> files = NumberedFiles(dir.Path(), {10, 20, 30});
  const FileResult result = SaveFiles(files);
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"w-1.fuw", "w-2.fuw", "w-3.fuw"}));
  for (const FileToSave& file : files) EXPECT_EQ(ReadFileBytes(file.path), file.bytes);
}

}  // namespace
}  // namespace wavelode::test
