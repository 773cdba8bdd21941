// The Windows half of the save and the source file, run under Wine beside
// the portable cases: refused targets, read-only and locked files, reserved
// device names, hard links, a set undone when its last file is locked, and
// the sharing a searched source allows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/FileBytes.h"
#include "files/SaveFile.h"
#include "files/SourceFile.h"
#include "files/SystemErrorText.h"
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

std::string Utf8(const fs::path& name) {
  return name.u8string();
}

enum class Obstacle {
  kMissingFolder,    // the target's folder does not exist
  kReadOnlyTarget,   // FILE_ATTRIBUTE_READONLY on the existing file
  kLockedTarget,     // another handle holds the file without delete sharing
  kTargetIsAFolder,  // the target name is taken by a folder
};

struct WindowsRefusalCase {
  const char* name;
  Obstacle obstacle;
  SaveFormat format;
};

void PrintTo(const WindowsRefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowsSaveRefused : public ::testing::TestWithParam<WindowsRefusalCase> {};

TEST_P(WindowsSaveRefused, LeavesEverythingAsItWas) {
  const WindowsRefusalCase& c = GetParam();
  ScratchDir dir;
  const fs::path name = c.format == SaveFormat::kBank ? L"wave.fxb" : L"wave.dat";
  fs::path target = dir.Path() / name;
  std::vector<std::string> names_before = {Utf8(name)};
  HANDLE holder = INVALID_HANDLE_VALUE;
  switch (c.obstacle) {
    case Obstacle::kMissingFolder:
      target = dir.Path() / L"nowhere" / name;
      names_before.clear();
      break;
    case Obstacle::kReadOnlyTarget:
      WriteBytes(target, OldContent());
      ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
      break;
    case Obstacle::kLockedTarget:
      WriteBytes(target, OldContent());
      holder = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
      break;
    case Obstacle::kTargetIsAFolder:
      fs::create_directory(target);
      break;
  }

  const FileResult result = SaveCandidate(target, DistinctWavesCandidate(), c.format);
  if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
  if (c.obstacle == Obstacle::kReadOnlyTarget) {
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  EXPECT_EQ(result.error, FileError::kCannotWrite);
  EXPECT_NE(result.reason, "");
  EXPECT_EQ(result.path, target);
  EXPECT_EQ(ListNames(dir.Path()), names_before) << "a file was left behind or removed";
  if (c.obstacle == Obstacle::kTargetIsAFolder) {
    EXPECT_TRUE(fs::is_directory(target));
  } else if (c.obstacle != Obstacle::kMissingFolder) {
    EXPECT_EQ(ReadFileBytes(target), OldContent()) << "the old file was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, WindowsSaveRefused,
    ::testing::Values(
        WindowsRefusalCase{"MissingFolder", Obstacle::kMissingFolder, SaveFormat::kBank},
        WindowsRefusalCase{"ReadOnlyTarget", Obstacle::kReadOnlyTarget, SaveFormat::kBank},
        WindowsRefusalCase{"LockedTarget", Obstacle::kLockedTarget, SaveFormat::kDump},
        WindowsRefusalCase{"TargetIsAFolder", Obstacle::kTargetIsAFolder, SaveFormat::kBank}),
    [](const ::testing::TestParamInfo<WindowsRefusalCase>& info) { return info.param.name; });

TEST(WindowsSourceFile, RefusesWhatIsNoReadableFile) {
  ScratchDir dir;
  SourceFile source;

  const fs::path absent = dir.Path() / L"absent.bin";
  const FileResult missing = source.Open(absent);
  EXPECT_EQ(missing.error, FileError::kCannotOpen);
  EXPECT_EQ(missing.reason, SystemErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(missing.path, absent);
  EXPECT_FALSE(source.IsOpen());

  const FileResult folder = source.Open(dir.Path());
  EXPECT_EQ(folder.error, FileError::kCannotOpen);
  EXPECT_EQ(folder.reason, "Is a directory");
  EXPECT_EQ(folder.path, dir.Path());
  EXPECT_FALSE(source.IsOpen());
}

TEST(WindowsSourceFile, ReadsAJapaneseNamedFileAndLetsOthersWriteAndDeleteIt) {
  ScratchDir dir;
  std::vector<std::uint8_t> content(300);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const fs::path path = dir.Path() / L"\x30ED\x30E0.bin";
  WriteBytes(path, content);

  SourceFile source;
  const FileResult opened = source.Open(path);
  ASSERT_TRUE(opened.ok()) << opened.reason;
  ASSERT_TRUE(source.IsOpen());
  EXPECT_EQ(source.Size(), 300);

  // Reads at offsets, short and past the end, are rows of SourceReadTest on
  // every platform; here the wide name is what is new.
  std::vector<std::uint8_t> out(300);
  ASSERT_EQ(source.ReadAt(0, out.data(), out.size()), 300u);
  EXPECT_EQ(out, content);

  // Another program may still write the file while it is searched...
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  // ...and delete it.
  EXPECT_NE(::DeleteFileW(path.c_str()), 0) << "error " << ::GetLastError();

  source.Close();
  EXPECT_FALSE(source.IsOpen());
}

struct ReservedNameCase {
  const char* name;
  const wchar_t* file_name;
  const char* reason;
};

void PrintTo(const ReservedNameCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowsReservedName : public ::testing::TestWithParam<ReservedNameCase> {};

// Windows opens the device whatever the folder: a save must not write to it.
TEST_P(WindowsReservedName, IsRefusedWithTheDeviceNamed) {
  const ReservedNameCase& c = GetParam();
  ScratchDir dir;
  const fs::path target = dir.Path() / c.file_name;

  const FileResult result = SaveCandidate(target, DistinctWavesCandidate(), SaveFormat::kBank);

  EXPECT_EQ(result.error, FileError::kCannotWrite);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(result.path, target);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>()) << "something was created";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WindowsReservedName,
    ::testing::Values(
        ReservedNameCase{"Nul", L"NUL",
                         "it is the device NUL, not a regular file; nothing was written"},
        ReservedNameCase{"Com1", L"COM1",
                         "it is the device COM1, not a regular file; nothing was written"},
        ReservedNameCase{"ConWithAnExtension", L"CON.fxb",
                         "it is the device CON, not a regular file; nothing was written"},
        ReservedNameCase{"LowerCaseNulWithAnExtension", L"nul.dat",
                         "it is the device NUL, not a regular file; nothing was written"}),
    [](const ::testing::TestParamInfo<ReservedNameCase>& info) { return info.param.name; });

TEST(WindowsSave, RewritesAHardLinkedTargetForEveryLink) {
  ScratchDir dir;
  const fs::path first = dir.Path() / L"first.dat";
  const fs::path second = dir.Path() / L"second.dat";
  WriteBytes(first, OldContent());
  ASSERT_NE(::CreateHardLinkW(second.c_str(), first.c_str(), nullptr), 0)
      << "error " << ::GetLastError();
  const Candidate candidate = DistinctWavesCandidate();

  const FileResult result = SaveCandidate(first, candidate, SaveFormat::kDump);

  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(ReadFileBytes(first), FileBytes(candidate, SaveFormat::kDump));
  EXPECT_EQ(ReadFileBytes(second), FileBytes(candidate, SaveFormat::kDump))
      << "the other link kept the old contents";
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"first.dat", "second.dat"}))
      << "a temporary file or a copy was left";
}

// A set whose third file is held open without delete sharing: its
// replacement fails after the first two were put in place, and both must be
// undone; once the lock is gone the same set saves.
TEST(WindowsSave, UndoesASetWhoseLastFileIsLocked) {
  ScratchDir dir;
  std::vector<FileToSave> files;
  for (int i = 1; i <= 3; ++i) {
    files.push_back({dir.Path() / (L"w-" + std::to_wstring(i) + L".fuw"),
                     std::vector<std::uint8_t>(100, static_cast<std::uint8_t>(i))});
  }
  WriteBytes(files[0].path, OldContent());
  WriteBytes(files[2].path, OldContent());
  HANDLE holder =
      ::CreateFileW(files[2].path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  const FileResult refused = SaveFiles(files);
  ::CloseHandle(holder);

  EXPECT_EQ(refused.error, FileError::kCannotWrite);
  EXPECT_NE(refused.reason, "");
  EXPECT_EQ(refused.path, files[2].path);
  EXPECT_EQ(ReadFileBytes(files[0].path), OldContent()) << "the replaced file was not restored";
  EXPECT_EQ(ReadFileBytes(files[2].path), OldContent()) << "the locked file was changed";
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"w-1.fuw", "w-3.fuw"}))
      << "the new file or a temporary file was left";

  const FileResult saved = SaveFiles(files);

  ASSERT_TRUE(saved.ok()) << saved.reason;
  for (const FileToSave& file : files) EXPECT_EQ(ReadFileBytes(file.path), file.bytes);
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"w-1.fuw", "w-2.fuw", "w-3.fuw"}));
}

}  // namespace
}  // namespace wavelode::test
