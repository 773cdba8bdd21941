// The save on POSIX: modes and links kept, and on every failure (a child
// process under limits) the old file untouched, no temporary file left, a reason given.
#include "files/SaveFile.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "export/BankWriter.h"
#include "export/DumpWriter.h"
#include "export/FileBytes.h"
#include "tests/files/SaveFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

const char* NameFor(SaveFormat format) {
  return format == SaveFormat::kBank ? "wave.fxb" : "wave.dat";
}

// Contents no writer can produce (0xA5 is no nibble), in a size no save has.
std::vector<std::uint8_t> OldContent() {
  return std::vector<std::uint8_t>(1000, 0xA5);
}

TEST(SaveFile, WritesThroughASymbolicLink) {
  for (const bool target_exists : {true, false}) {
    SCOPED_TRACE(target_exists ? "link to a file" : "dangling link");
    ScratchDir dir;
    fs::create_directory(dir.Path() / "real");
    const fs::path real = dir.Path() / "real" / "wave.fxb";
    const fs::path link = dir.Path() / "link.fxb";
    if (target_exists) WriteBytes(real, OldContent());
    fs::create_symlink(fs::path("real") / "wave.fxb", link);
    const Candidate candidate = DistinctWavesCandidate();

    const FileResult result = SaveCandidate(link, candidate, SaveFormat::kBank);

    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), FileBytes(candidate, SaveFormat::kBank));
    EXPECT_EQ(ListNames(dir.Path() / "real"), std::vector<std::string>{"wave.fxb"});
  }
}

// ---- failures ----

enum class Obstacle {
  kReadOnlyFolder,   // the folder refuses new files (the target itself is writable)
  kReadOnlyTarget,   // the folder is writable, the existing file is not
  kFileSizeLimit,    // writes fail with EFBIG part way
  kFullDevice,       // a tiny tmpfs, already full: writes fail with ENOSPC
  kMissingFolder,    // the target's folder does not exist
  kFolderIsAFile,    // the target's "folder" is a regular file
  kTargetIsAFolder,  // the target name is taken by a folder: the rename fails
};

struct FailureCase {
  const char* name;
  Obstacle obstacle;
  SaveFormat format;
  bool target_exists;
};

// What the child saw after its save, handed to the parent as text.
struct Evidence {
  bool ok = true;
  std::string reason;
  bool target_readable = false;
  std::vector<std::uint8_t> target;
  std::vector<std::string> names;  // of the folder the target would be in

  std::string Encode() const {
    std::ostringstream out;
    out << ok << '\n' << reason << '\n' << target_readable << ' ' << target.size();
    for (std::uint8_t b : target) out << ' ' << int{b};
    out << '\n';
    for (const std::string& name : names) out << name << '\n';
    return out.str();
  }

  static Evidence Decode(const std::string& text) {
    Evidence e;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    e.ok = line == "1";
    std::getline(in, e.reason);
    std::getline(in, line);
    std::istringstream target(line);
    std::size_t size = 0;
    target >> e.target_readable >> size;
    for (std::size_t i = 0; i < size; ++i) {
      int b = 0;
      target >> b;
      e.target.push_back(static_cast<std::uint8_t>(b));
    }
    while (std::getline(in, line)) e.names.push_back(line);
    return e;
  }
};

// In the child: an 8 KiB tmpfs over `folder`, in a private mount namespace
// so that nothing outlives the child; the old target and a filler use it up.
bool MountFullDevice(const fs::path& folder, const fs::path& target, bool target_exists,
                     std::string* why_not) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") != 0) {
    *why_not = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return false;
  }
  if (target_exists) WriteBytes(target, OldContent());
  std::vector<std::uint8_t> page(4096, 0);
  const fs::path filler = folder / "filler";
  FILE* out = std::fopen(filler.c_str(), "wb");
  if (out == nullptr) {
    *why_not = "cannot create the filler";
    return false;
  }
  while (std::fwrite(page.data(), 1, page.size(), out) == page.size() && std::fflush(out) == 0) {
  }
  std::fclose(out);
  return true;
}

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveFails : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFails, LeavesEverythingAsItWas) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  const fs::path folder = dir.Path() / "out";
  fs::create_directory(folder);
  fs::path target = folder / NameFor(c.format);
  fs::path listed = folder;
  std::vector<std::string> names_before;

  switch (c.obstacle) {
    case Obstacle::kMissingFolder:
      target = folder / "missing" / NameFor(c.format);
      break;
    case Obstacle::kFolderIsAFile:
      WriteBytes(folder / "file.bin", OldContent());
      target = folder / "file.bin" / NameFor(c.format);
      names_before = {"file.bin"};
      break;
    case Obstacle::kTargetIsAFolder:
      fs::create_directory(target);
      names_before = {NameFor(c.format)};
      break;
    case Obstacle::kFullDevice:
      break;  // set up inside the child
    default:
      if (c.target_exists) {
        WriteBytes(target, OldContent());
        names_before = {NameFor(c.format)};
      }
      break;
  }
  if (c.obstacle == Obstacle::kReadOnlyFolder) {
    if (c.target_exists) {
      ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  if (c.obstacle == Obstacle::kReadOnlyTarget) {
    // Anyone may add files here, so only the target's own bits can refuse.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  }
  if (c.obstacle == Obstacle::kFullDevice) {
    names_before = {"filler"};
    if (c.target_exists) names_before.push_back(NameFor(c.format));
    std::sort(names_before.begin(), names_before.end());
  }

  const ChildOutcome outcome = RunInChild([&](std::string* text) {
    switch (c.obstacle) {
      case Obstacle::kReadOnlyFolder:
      case Obstacle::kReadOnlyTarget:
        if (!DropRootPrivileges(text)) return false;
        break;
      case Obstacle::kFileSizeLimit:
        if (!LimitFileSize(100, text)) return false;
        break;
      case Obstacle::kFullDevice:
        if (!MountFullDevice(folder, target, c.target_exists, text)) return false;
        break;
      default:
        break;
    }
    const FileResult result = SaveCandidate(target, DistinctWavesCandidate(), c.format);
    Evidence evidence;
    evidence.ok = result.ok();
    evidence.reason = result.reason;
    if (auto bytes = ReadFileBytes(target)) {
      evidence.target_readable = true;
      evidence.target = *bytes;
    }
    evidence.names = ListNames(listed);
    *text = evidence.Encode();
    return true;
  });
  if (outcome.status == ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
  ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;

  const Evidence seen = Evidence::Decode(outcome.text);
  EXPECT_FALSE(seen.ok);
  EXPECT_FALSE(seen.reason.empty());
  if (c.obstacle == Obstacle::kReadOnlyFolder) {
    // The folder is to blame, not the file.
    EXPECT_EQ(seen.reason, "cannot create a temporary file in the folder " + folder.string() +
                               ": Permission denied; nothing was written");
  }
  EXPECT_EQ(seen.names, names_before) << "a file was left behind or removed";
  const bool old_file_there = c.target_exists && c.obstacle != Obstacle::kTargetIsAFolder;
  EXPECT_EQ(seen.target_readable, old_file_there);
  if (old_file_there) {
    EXPECT_EQ(seen.target, OldContent()) << "the old file was changed";
  }
  if (c.obstacle == Obstacle::kTargetIsAFolder) {
    EXPECT_TRUE(fs::is_directory(target));
  }
  if (c.obstacle == Obstacle::kFolderIsAFile) {
    EXPECT_EQ(ReadFileBytes(folder / "file.bin"), OldContent());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFails,
    ::testing::Values(
        FailureCase{"ReadOnlyFolderOverFile", Obstacle::kReadOnlyFolder, SaveFormat::kBank, true},
        FailureCase{"ReadOnlyFolderNewFile", Obstacle::kReadOnlyFolder, SaveFormat::kDump, false},
        FailureCase{"ReadOnlyTarget", Obstacle::kReadOnlyTarget, SaveFormat::kBank, true},
        FailureCase{"FileSizeLimitBank", Obstacle::kFileSizeLimit, SaveFormat::kBank, true},
        FailureCase{"FileSizeLimitDump", Obstacle::kFileSizeLimit, SaveFormat::kDump, true},
        FailureCase{"FullDeviceBank", Obstacle::kFullDevice, SaveFormat::kBank, true},
        FailureCase{"FullDeviceNewDump", Obstacle::kFullDevice, SaveFormat::kDump, false},
        FailureCase{"MissingFolder", Obstacle::kMissingFolder, SaveFormat::kBank, false},
        FailureCase{"FolderIsAFile", Obstacle::kFolderIsAFile, SaveFormat::kDump, false},
        FailureCase{"TargetIsAFolder", Obstacle::kTargetIsAFolder, SaveFormat::kBank, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// ---- sets ----

const std::vector<std::uint8_t> kOld(50, 0xA5);

// Saves `files` in a child process, with files limited to 1000 bytes when
// `size_limit`; its text is "saved" or the failing file's name and reason.
ChildOutcome SaveInChild(const std::vector<FileToSave>& files, bool size_limit) {
  return RunInChild([&](std::string* text) {
    if (size_limit && !LimitFileSize(1000, text)) return false;
    const FileResult result = SaveFiles(files);
    *text = result.ok() ? "saved" : result.path.filename().string() + ": " + result.reason;
    return true;
  });
}

// Two cases of a set that cannot be written whole: a name taken by a folder,
// and a write refused part way through the third file (a file-size limit).
// Either way no new file and no temporary stays, and old files keep their
// content.
TEST(SaveFiles, AFailureAnywhereLeavesNoFileOfTheSet) {
  for (const bool size_limit : {false, true}) {
    SCOPED_TRACE(size_limit ? "third file too large" : "fifth name is a folder");
    ScratchDir dir;
    WriteBytes(dir.Path() / "w-1.fuw", kOld);
    std::vector<std::string> before = {"w-1.fuw"};
    if (!size_limit) {
      fs::create_directory(dir.Path() / "w-5.fuw");
      before.push_back("w-5.fuw");
    }
    const std::vector<FileToSave> files =
        NumberedFiles(dir.Path(), {100, 100, size_limit ? 5000u : 100u, 100, 100});

    const ChildOutcome outcome = SaveInChild(files, size_limit);
    if (outcome.status == ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
    ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;

    EXPECT_EQ(outcome.text,
              size_limit ? "w-3.fuw: File too large"
                         : "w-5.fuw: it is a directory, not a regular file; nothing was written");
    EXPECT_EQ(ListNames(dir.Path()), before);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "w-1.fuw"), kOld);
  }
}

// Files with a second hard link are rewritten in place, even within a set;
// when the third such rewrite is refused part way (a file-size limit), the
// first is rewritten back and the new second file goes: every name shows
// the old bytes again, the files keep their identity, no copy stays.
TEST(SaveFiles, ARewriteInPlaceIsUndoneWithTheSet) {
  ScratchDir dir;
  for (const char* name : {"w-1", "w-3"}) {
    WriteBytes(dir.Path() / (std::string(name) + ".fuw"), kOld);
    fs::create_hard_link(dir.Path() / (std::string(name) + ".fuw"),
                         dir.Path() / (std::string(name) + ".link"));
  }
  const auto inode = [&](const char* name) {
    struct stat info {};
    ::stat((dir.Path() / name).c_str(), &info);
    return info.st_ino;
  };
  const auto inode_before = inode("w-1.fuw");
  const std::vector<FileToSave> files = NumberedFiles(dir.Path(), {100, 100, 5000});

  const ChildOutcome outcome = SaveInChild(files, /*size_limit=*/true);
  if (outcome.status == ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
  ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;

  EXPECT_EQ(outcome.text, "w-3.fuw: File too large; the file was left as it was");
  EXPECT_EQ(ListNames(dir.Path()),
            (std::vector<std::string>{"w-1.fuw", "w-1.link", "w-3.fuw", "w-3.link"}));
  for (const char* name : {"w-1.fuw", "w-1.link", "w-3.fuw", "w-3.link"})
    EXPECT_EQ(ReadFileBytes(dir.Path() / name), kOld) << name;
  EXPECT_EQ(inode("w-1.fuw"), inode_before) << "rewritten back in place, not replaced";
  EXPECT_EQ(inode("w-1.link"), inode_before);

  const std::vector<FileToSave> smaller = NumberedFiles(dir.Path(), {100, 100, 100});
  const FileResult saved = SaveFiles(smaller);
  ASSERT_TRUE(saved.ok()) << saved.reason;
  EXPECT_EQ(ReadFileBytes(dir.Path() / "w-1.link"), smaller[0].bytes)
      << "a saved set reaches every name of a linked file";
  EXPECT_EQ(ReadFileBytes(dir.Path() / "w-3.link"), smaller[2].bytes);
  EXPECT_EQ(ListNames(dir.Path()),
            (std::vector<std::string>{"w-1.fuw", "w-1.link", "w-2.fuw", "w-3.fuw", "w-3.link"}));
}

}  // namespace
}  // namespace wavelode::test
