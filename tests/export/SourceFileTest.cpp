// Opening a source: the refusals with their kind and reason, the size limit
// at its edge, and reads at offsets in and past the end.
#include "files/SourceFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "search/WaveSearch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace wavelode {
namespace {

namespace fs = std::filesystem;
using testing::ChildOutcome;
using testing::RunInChild;
using testing::ScratchDir;
using testing::WriteBytes;

// A file of `size` bytes that occupies no disk space; false if the file
// system refuses that size.
bool MakeSparseFile(const fs::path& path, std::int64_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Extending by ftruncate writes no data, and the gap reads as zeros. The result is kept so that
  // the descriptor is closed on failure too.
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return sized;
}

enum class Setup { kMissing, kFolder, kUnreadable, kTooLarge };

struct RefusalCase {
  const char* name;
  Setup setup;
  SourceError error;
  const char* reason_contains;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class SourceRefused : public ::testing::TestWithParam<RefusalCase> {};

// The parent prepares the path, the child opens it and reports error, open state and reason as
// three lines of text, and the parent parses and checks them.
TEST_P(SourceRefused, ReportsKindAndReasonAndKeepsNothingOpen) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  const fs::path path = dir.Path() / "source.bin";
  switch (c.setup) {
    case Setup::kMissing:
      // Nothing is created, so the path names a missing entry in a fresh folder.
      break;
    case Setup::kFolder:
      fs::create_directory(path);
      break;
    case Setup::kUnreadable:
      WriteBytes(path, std::vector<std::uint8_t>(300, 1));
      // Mode 0200 leaves the owner only write access. It is set after the content is written, and
      // reading is then denied.
      ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
      break;
    case Setup::kTooLarge:
      // Exactly the limit, so this is the smallest size that must be refused.
      if (!MakeSparseFile(path, kMaxSourceSize)) GTEST_SKIP() << "no 2 GiB sparse files here";
      break;
  }

  // In a child, so that permissions hold even when the tests run as root.
  const ChildOutcome outcome = RunInChild([&](std::string* text) {
    // Only this case depends on permission bits, which root passes over.
    if (c.setup == Setup::kUnreadable && !testing::DropRootPrivileges(text)) return false;
    SourceFile source;
    std::string reason;
    const SourceError error = source.Open(path, &reason);
    std::ostringstream out;
    // The reason goes last because it contains spaces; the two numbers before it can be read with
    // plain extraction.
    out << static_cast<int>(error) << '\n' << source.IsOpen() << '\n' << reason;
    *text = out.str();
    return true;
  });
  // A child that could not be prepared skips the test; any other outcome than a completed run
  // fails it.
  if (outcome.status == ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
  ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;

  std::istringstream seen(outcome.text);
  int error = -1;
  // Starts as true so that empty text, which leaves it untouched, fails the check below.
  bool open = true;
  std::string reason;
  seen >> error >> open;
  // Extraction stops before the newline after the second number. Without this step getline would
  // return an empty reason.
  seen.ignore(1);
  std::getline(seen, reason);
  EXPECT_EQ(error, static_cast<int>(c.error));
  EXPECT_FALSE(open);
  EXPECT_NE(reason.find(c.reason_contains), std::string::npos) << "reason: " << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SourceRefused,
    ::testing::Values(
        RefusalCase{"Missing", Setup::kMissing, SourceError::kCannotOpen, "No such file or directory"},
        RefusalCase{"Folder", Setup::kFolder, SourceError::kCannotOpen, "Is a directory"},
        RefusalCase{"Unreadable", Setup::kUnreadable, SourceError::kCannotOpen, "Permission denied"},
        RefusalCase{"TwoGiB", Setup::kTooLarge, SourceError::kTooLarge,
                    "too large: a source must be smaller than 2 GiB (2147483648 bytes)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// One byte below the size refused above, so the two tests together pin the limit to the byte.
TEST(SourceFile, OpensTheLargestAllowedSize) {
  ScratchDir dir;
  const fs::path path = dir.Path() / "largest.bin";
  if (!MakeSparseFile(path, kMaxSourceSize - 1)) GTEST_SKIP() << "no 2 GiB sparse files here";
  SourceFile source;
  std::string reason;
  ASSERT_EQ(source.Open(path, &reason), SourceError::kNone) << reason;
  EXPECT_EQ(source.Size(), kMaxSourceSize - 1);

  std::uint8_t bytes[4] = {9, 9, 9, 9};
  // The file is 2147483647 bytes long, so offset 2147483646 is its last byte and three of the four
  // requested bytes do not exist.
  EXPECT_EQ(source.ReadAt(kMaxSourceSize - 2, bytes, 4), 1u) << "only the last byte is there";
  // The buffer was filled with 9, so a 0 shows that the byte was really read from the file's gap.
  EXPECT_EQ(bytes[0], 0);
}

TEST(SourceFile, ReadsAtOffsetsUpToTheEnd) {
  ScratchDir dir;
  const fs::path path = dir.Path() / "rom.bin";
  std::vector<std::uint8_t> content(300);
  // Multiplying by 7 modulo 256 gives 256 different values before repeating, so a read shifted by
  // a few bytes shows up as wrong content.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes(path, content);

  SourceFile source;
  std::string reason;
  ASSERT_EQ(source.Open(path, &reason), SourceError::kNone) << reason;
  ASSERT_TRUE(source.IsOpen());
  EXPECT_EQ(source.Size(), 300);

  // 44 + 256 ends exactly at 300 and arrives whole; from 100 only 200 bytes remain. Offsets at the
  // end, past it or below zero give 0 bytes, as does a request for none.
  const struct {
    std::int64_t offset;
    std::size_t wanted;
    std::size_t arrives;
  } reads[] = {
      {0, 256, 256}, {44, 256, 256}, {100, 256, 200}, {299, 4, 1},
      {300, 4, 0},   {5000, 4, 0},   {-1, 4, 0},      {10, 0, 0},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE("offset " + std::to_string(r.offset) + ", " + std::to_string(r.wanted) + " bytes");
    // The extra byte leaves a marker to check even when everything requested arrives, and a valid
    // buffer when nothing is requested.
    std::vector<std::uint8_t> out(r.wanted + 1, 0xEE);
    // Fatal on a mismatch, because the loop below indexes by the expected count.
    ASSERT_EQ(source.ReadAt(r.offset, out.data(), r.wanted), r.arrives);
    for (std::size_t i = 0; i < r.arrives; ++i) {
      ASSERT_EQ(out[i], content[static_cast<std::size_t>(r.offset) + i]) << "byte " << i;
    }
    EXPECT_EQ(out[r.arrives], 0xEE) << "wrote past what arrived";
  }

  // A failed second open leaves nothing open, not the first file.
  EXPECT_EQ(source.Open(dir.Path() / "missing.bin", &reason), SourceError::kCannotOpen);
  EXPECT_FALSE(source.IsOpen());
  // Size and reads must match the closed state too: 0 bytes, not the 300 of the earlier file.
  EXPECT_EQ(source.Size(), 0);
  std::uint8_t byte = 0;
  EXPECT_EQ(source.ReadAt(0, &byte, 1), 0u);
}

}  // namespace
}  // namespace wavelode
