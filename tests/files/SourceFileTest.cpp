// Opening a source on POSIX: the refusals with their kind and reason, and
// the size limit at its edge.
#include "files/SourceFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "search/ByteSource.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// A file of `size` bytes that occupies no disk space; false if the file
// system refuses that size.
bool MakeSparseFile(const fs::path& path, std::int64_t size) {
  // The later size change extends the empty file with a hole, so its bytes read back as zeros
  // without being written.
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The result is kept rather than returned at once, so that the descriptor is closed on failure
  // too.
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return sized;
}

enum class Setup { kMissing, kFolder, kUnreadable, kTooLarge };

// The reason is matched as a substring, so a case pins only the part of the text it cares about.
struct RefusalCase {
  const char* name;
  Setup setup;
  FileError error;
  const char* reason_contains;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class SourceRefused : public ::testing::TestWithParam<RefusalCase> {};

// The parent prepares the path, a child opens it and sends back what it saw as text, and the
// parent parses that text and does the checking.
TEST_P(SourceRefused, ReportsKindAndReasonAndKeepsNothingOpen) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  const fs::path path = dir.Path() / "source.bin";
  switch (c.setup) {
    case Setup::kMissing:
      break;
    case Setup::kFolder:
      fs::create_directory(path);
      break;
    case Setup::kUnreadable:
      WriteBytes(path, std::vector<std::uint8_t>(300, 1));
      // Mode 0200 leaves the owner write permission only, so opening for reading is denied to
      // anyone but root.
      ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
      break;
    case Setup::kTooLarge:
      // The limit itself is the smallest refused size; OpensTheLargestAllowedSize covers one byte
      // less.
      if (!MakeSparseFile(path, kMaxSourceSize)) GTEST_SKIP() << "no 2 GiB sparse files here";
      break;
  }

  // In a child, so that permissions hold even when the tests run as root.
  const ChildOutcome outcome = RunInChild([&](std::string* text) {
    if (c.setup == Setup::kUnreadable && !DropRootPrivileges(text)) return false;
    SourceFile source;
    const FileResult result = source.Open(path);
    std::ostringstream out;
    // One value per line, flags as 0 or 1. The reason goes last because it contains spaces and is
    // read as a whole line.
    out << static_cast<int>(result.error) << '\n'
        << source.IsOpen() << '\n'
        << (result.path == path) << '\n'
        << result.reason;
    *text = out.str();
    return true;
  });
  if (outcome.status == ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
  ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;

  std::istringstream seen(outcome.text);
  // These start at values the checks below reject, so an empty text from the child cannot pass as
  // a refusal.
  int error = -1;
  bool open = true;
  bool aboutThePath = false;
  std::string reason;
  seen >> error >> open >> aboutThePath;
  // The last extraction stops in front of the newline. Without dropping it, getline would return
  // an empty reason.
  seen.ignore(1);
  std::getline(seen, reason);
  EXPECT_EQ(error, static_cast<int>(c.error));
  EXPECT_FALSE(open);
  EXPECT_TRUE(aboutThePath) << "the refusal names another file";
  EXPECT_NE(reason.find(c.reason_contains), std::string::npos) << "reason: " << reason;
}

// The lambda makes each case's name the test's suffix, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SourceRefused,
    ::testing::Values(
        RefusalCase{"Missing", Setup::kMissing, FileError::kCannotOpen,
                    "No such file or directory"},
        RefusalCase{"Folder", Setup::kFolder, FileError::kCannotOpen, "Is a directory"},
        RefusalCase{"Unreadable", Setup::kUnreadable, FileError::kCannotOpen, "Permission denied"},
        RefusalCase{"TwoGiB", Setup::kTooLarge, FileError::kTooLarge,
                    "too large: a source must be smaller than 2 GiB (2147483648 bytes)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(SourceFile, OpensTheLargestAllowedSize) {
  ScratchDir dir;
  const fs::path path = dir.Path() / "largest.bin";
  if (!MakeSparseFile(path, kMaxSourceSize - 1)) GTEST_SKIP() << "no 2 GiB sparse files here";
  SourceFile source;
  const FileResult opened = source.Open(path);
  ASSERT_TRUE(opened.ok()) << opened.reason;
  EXPECT_EQ(source.Size(), kMaxSourceSize - 1);

  // Filled with 9 so that the 0 expected below must come from the file's hole, not from an
  // untouched buffer.
  std::uint8_t bytes[4] = {9, 9, 9, 9};
  // The file has kMaxSourceSize - 1 bytes, so its last offset is kMaxSourceSize - 2 and one of the
  // four requested bytes arrives.
  EXPECT_EQ(source.ReadAt(kMaxSourceSize - 2, bytes, 4), 1u) << "only the last byte is there";
  EXPECT_EQ(bytes[0], 0);
}

TEST(SourceFile, TellsAReadErrorFromTheEnd) {
  // Reading another process's memory at offset 0 fails with EIO.
  SourceFile mem;
  const FileResult opened = mem.Open("/proc/self/mem");
  ASSERT_TRUE(opened.ok()) << opened.reason;
  std::uint8_t bytes[256];
  // A count below the request does not say why it fell short; ReadError must tell a failure from
  // the end, as the 100 of 256 bytes below show.
  EXPECT_EQ(mem.ReadAt(0, bytes, sizeof bytes), 0u);
  EXPECT_EQ(mem.ReadError(), "Input/output error");

  ScratchDir dir;
  WriteBytes(dir.Path() / "short.bin", std::vector<std::uint8_t>(100, 1));
  SourceFile file;
  ASSERT_TRUE(file.Open(dir.Path() / "short.bin").ok());
  EXPECT_EQ(file.ReadAt(0, bytes, sizeof bytes), 100u);
  EXPECT_EQ(file.ReadError(), "") << "the end of a file is no error";
}

// A blocking open of a FIFO for reading waits for a writer, and none ever comes here.
TEST(SourceFile, OpensAFifoWithoutAWriterAtOnceAsEmpty) {
  ScratchDir dir;
  const fs::path fifo = dir.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // In a child with an alarm, so that a hanging open fails the test instead of hanging it.
  const ChildOutcome outcome = RunInChild([&](std::string* text) {
    ::alarm(5);
    SourceFile source;
    const FileError error = source.Open(fifo).error;
    std::string reason;
    std::uint8_t bytes[256];
    const std::size_t got = source.ReadAt(0, bytes, sizeof bytes);
    // An unmeasurable length is sent as -1, which keeps it apart from a measured length of 0.
    const std::optional<std::int64_t> length = source.MeasureNow(&reason);
    *text = std::to_string(static_cast<int>(error)) + " " + std::to_string(source.IsStream()) +
            " " + std::to_string(got) + " '" + source.ReadError() + "' " +
            std::to_string(length.value_or(-1));
    return true;
  });
  // If the alarm fires, SIGALRM ends the child before it reports, and this check fails.
  ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;
  // In order: error 0, a stream, 0 bytes read, no read error, length 0.
  EXPECT_EQ(outcome.text, "0 1 0 '' 0");
}

}  // namespace
}  // namespace wavelode::test
