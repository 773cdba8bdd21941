// The Windows half of the save and the source file, run under Wine: wide
// names, replaced and refused targets, read-only and locked files, and the
// sharing a searched source allows.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/FileBytes.h"
#include "files/SaveFile.h"
#include "files/SourceFile.h"
#include "tests/export/TestCandidates.h"
#include "tests/support/ScratchDir.h"

namespace wavelode {
namespace {

namespace fs = std::filesystem;
using testing::DistinctWavesCandidate;
using testing::ListNames;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// Contents no writer can produce (0xA5 is no nibble), in a size no save has.
std::vector<std::uint8_t> OldContent() {
  return std::vector<std::uint8_t>(1000, 0xA5);
}

// ListNames results are compared as plain strings. This relies on C++17, where u8string returns
// std::string; from C++20 on it returns another string type and this would not compile.
std::string Utf8(const fs::path& name) {
  return name.u8string();
}

struct WindowsSaveCase {
  const char* name;
  const wchar_t* file_name;
  SaveFormat format;
  bool target_exists;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the case name instead of the raw bytes of the parameter.
void PrintTo(const WindowsSaveCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowsSaveSucceeds : public ::testing::TestWithParam<WindowsSaveCase> {};

// Every case works in a fresh ScratchDir, so the final listing can be compared with exactly one
// name: a temporary file left beside the target fails the test.
TEST_P(WindowsSaveSucceeds, LeavesExactlyTheNewBytes) {
  const WindowsSaveCase& c = GetParam();
  ScratchDir dir;
  const fs::path target = dir.Path() / c.file_name;
  if (c.target_exists) WriteBytes(target, OldContent());
  const Candidate candidate = DistinctWavesCandidate();

  const SaveResult result = SaveCandidate(target, candidate, c.format);

  // Stops here on a refused save and prints the reason, since the comparisons below would only
  // repeat the failure.
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.reason, "");
  EXPECT_EQ(ReadBytes(target), FileBytes(candidate, c.format));
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{Utf8(c.file_name)});
}

// The last argument turns each case name into part of the test name, which GoogleTest limits to
// letters, digits and underscores. That is why the names have no spaces, and they must also be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Saves, WindowsSaveSucceeds,
    ::testing::Values(WindowsSaveCase{"NewBank", L"wave.fxb", SaveFormat::kBank, false},
                      WindowsSaveCase{"NewDumpWithAJapaneseName", L"\x6CE2\x5F62.dat",
                                      SaveFormat::kDump, false},
                      WindowsSaveCase{"BankOverALongerFile", L"old.fxb", SaveFormat::kBank, true}),
    [](const ::testing::TestParamInfo<WindowsSaveCase>& info) { return info.param.name; });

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

// Puts the obstacle in place, tries the save, takes the obstacle away and only then compares. The
// result is kept in between, so lifting the obstacle cannot affect it.
TEST_P(WindowsSaveRefused, LeavesEverythingAsItWas) {
  const WindowsRefusalCase& c = GetParam();
  ScratchDir dir;
  const fs::path name = c.format == SaveFormat::kBank ? L"wave.fxb" : L"wave.dat";
  fs::path target = dir.Path() / name;
  // Right for the three obstacles that occupy the target name, whether with a file or a folder.
  // Only the missing folder starts from an empty directory and clears the list.
  std::vector<std::string> names_before = {Utf8(name)};
  HANDLE holder = INVALID_HANDLE_VALUE;
  switch (c.obstacle) {
    case Obstacle::kMissingFolder:
      target = dir.Path() / L"nowhere" / name;
      names_before.clear();
      break;
    case Obstacle::kReadOnlyTarget:
      WriteBytes(target, OldContent());
      // Comes after WriteBytes, which needs a writable file. Without the attribute there would be
      // no obstacle to test, hence the assertion.
      ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
      break;
    case Obstacle::kLockedTarget:
      WriteBytes(target, OldContent());
      // Leaving out FILE_SHARE_DELETE is what makes the lock: others may read and write the file,
      // but not delete or rename it.
      holder = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
      break;
    case Obstacle::kTargetIsAFolder:
      fs::create_directory(target);
      break;
  }

  const SaveResult result = SaveCandidate(target, DistinctWavesCandidate(), c.format);
  // The lock and the read-only attribute are lifted before any expectation runs, because either
  // would keep the scratch directory from being deleted.
  if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
  if (c.obstacle == Obstacle::kReadOnlyTarget) {
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason, "");
  EXPECT_EQ(ListNames(dir.Path()), names_before) << "a file was left behind or removed";
  // A folder has no bytes to compare, so it only has to still be a folder. With a missing parent
  // there was no old file, and the listing above says enough.
  if (c.obstacle == Obstacle::kTargetIsAFolder) {
    EXPECT_TRUE(fs::is_directory(target));
  } else if (c.obstacle != Obstacle::kMissingFolder) {
    EXPECT_EQ(ReadBytes(target), OldContent()) << "the old file was changed";
  }
}

// The locked target is saved as a dump and the others as banks, so each format meets at least one
// refusal.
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
  std::string reason;

  EXPECT_EQ(source.Open(dir.Path() / L"absent.bin", &reason), SourceError::kCannotOpen);
  EXPECT_NE(reason, "");
  EXPECT_FALSE(source.IsOpen());

  // Clears the first refusal's text, so the exact message expected below has to come from this
  // call.
  reason.clear();
  EXPECT_EQ(source.Open(dir.Path(), &reason), SourceError::kCannotOpen);
  EXPECT_EQ(reason, "Is a directory");
  EXPECT_FALSE(source.IsOpen());
}

// The byte pattern i * 7 modulo 256 does not repeat within 256 bytes, so shifted or missing data
// shows up in the comparison.
TEST(WindowsSourceFile, ReadsAJapaneseNamedFileAndLetsOthersWriteIt) {
  ScratchDir dir;
  std::vector<std::uint8_t> content(300);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const fs::path path = dir.Path() / L"\x30ED\x30E0.bin";
  WriteBytes(path, content);

  SourceFile source;
  std::string reason;
  ASSERT_EQ(source.Open(path, &reason), SourceError::kNone) << reason;
  ASSERT_TRUE(source.IsOpen());
  EXPECT_EQ(source.Size(), 300);

  std::vector<std::uint8_t> out(300);
  ASSERT_EQ(source.ReadAt(0, out.data(), out.size()), 300u);
  EXPECT_EQ(out, content);

  // Another program may still write the file while it is searched.
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Opening for writing succeeds only if the source's own handle shares write access. The source
  // is deliberately still open here; after Close this would prove nothing.
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);

  source.Close();
  EXPECT_FALSE(source.IsOpen());
}

}  // namespace
}  // namespace wavelode
