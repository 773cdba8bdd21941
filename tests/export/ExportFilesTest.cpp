// Choosing a format by name or extension, naming an export's files, and
// saving a set of files all or none.
#include "export/ExportFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "export/ByteSink.h"
#include "export/FuwWriter.h"
#include "files/SaveFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/export/TestCandidates.h"

namespace wavelode {
namespace {

namespace fs = std::filesystem;
using testing::DistinctWavesCandidate;
using testing::ListNames;
using testing::ReadBytes;
using testing::RunInChild;
using testing::ScratchDir;
using testing::WriteBytes;

TEST(ExportFormat, ExtensionsNameFormatsWhateverTheirCase) {
  const struct {
    const char* path;
    bool known;
    ExportFormat format;
  } cases[] = {
      {"set.fxb", true, ExportFormat::kBank},
      {"set.DAT", true, ExportFormat::kDump},
      {"d/set.Fuw", true, ExportFormat::kFuw},
      {"set.dmw", true, ExportFormat::kDmw},
      {"set.wt", true, ExportFormat::kWt},
      {"set.WAV", true, ExportFormat::kWav},
      {"set.wav2048", false, {}},
      {"set.mp3", false, {}},
      {"set", false, {}},
      {"set.", false, {}},
      {"dir.fuw/set", false, {}},
      {"set.fxb.txt", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ExportFormat format = ExportFormat::kDump;
    EXPECT_EQ(ExportFormatForPath(c.path, &format), c.known);
    if (c.known) {
      EXPECT_EQ(format, c.format);
    }
  }
  EXPECT_EQ(ExportFormatList(), "fxb, dat, fuw, dmw, wt, wav, wav2048");
  ExportFormat format = ExportFormat::kDump;
  EXPECT_TRUE(ExportFormatByName("wav2048", &format));
  EXPECT_EQ(format, ExportFormat::kWav2048);
  EXPECT_FALSE(ExportFormatByName("WAV", &format));
}

TEST(ExportFiles, OneWavePerFileFormatsMakeEightNumberedFilesBesideTheName) {
  const Candidate set = DistinctWavesCandidate();
  const std::vector<FileToSave> files =
      ExportFiles(set, ExportFormat::kFuw, fs::path("out") / "set.FUW");
  ASSERT_EQ(files.size(), 8u);
  for (int w = 0; w < kWaveCount; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(files[w].path, fs::path("out") / ("set-" + std::to_string(w + 1) + ".fuw"));
    MemorySink expected;
    ASSERT_TRUE(WriteFuw(set.samples.data() + kWaveLength * w, expected));
    EXPECT_EQ(files[w].bytes, expected.Bytes());
  }
  const std::vector<FileToSave> one = ExportFiles(set, ExportFormat::kWav2048, "x.bin");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].path, fs::path("x.bin"));
}

std::vector<FileToSave> NumberedFiles(const fs::path& folder,
                                      const std::vector<std::size_t>& sizes) {
  std::vector<FileToSave> files;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    files.push_back({folder / ("w-" + std::to_string(i + 1) + ".fuw"),
                     std::vector<std::uint8_t>(sizes[i], static_cast<std::uint8_t>(i + 1))});
  }
  return files;
}

const std::vector<std::uint8_t> kOld(50, 0xA5);

TEST(SaveFiles, WritesEveryFileAndReplacesOldOnesLeavingNothingElse) {
  ScratchDir dir;
  WriteBytes(dir.Path() / "w-2.fuw", kOld);
  const std::vector<FileToSave> files = NumberedFiles(dir.Path(), {10, 20, 30});
  const FileResult result = SaveFiles(files);
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"w-1.fuw", "w-2.fuw", "w-3.fuw"}));
  for (const FileToSave& file : files) EXPECT_EQ(ReadBytes(file.path), file.bytes);
}

// Saves `files` in a child process, with files limited to 1000 bytes when
// `size_limit`; its text is "saved" or the failing file's name and reason.
testing::ChildOutcome SaveInChild(const std::vector<FileToSave>& files, bool size_limit) {
  return RunInChild([&](std::string* text) {
    if (size_limit && !testing::LimitFileSize(1000, text)) return false;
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

    const testing::ChildOutcome outcome = SaveInChild(files, size_limit);
    if (outcome.status == testing::ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
    ASSERT_EQ(outcome.status, testing::ChildOutcome::kRan) << outcome.text;

    EXPECT_EQ(outcome.text,
              size_limit ? "w-3.fuw: File too large"
                         : "w-5.fuw: it is a directory, not a regular file; nothing was written");
    EXPECT_EQ(ListNames(dir.Path()), before);
    EXPECT_EQ(ReadBytes(dir.Path() / "w-1.fuw"), kOld);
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

  const testing::ChildOutcome outcome = SaveInChild(files, /*size_limit=*/true);
  if (outcome.status == testing::ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
  ASSERT_EQ(outcome.status, testing::ChildOutcome::kRan) << outcome.text;

  EXPECT_EQ(outcome.text, "w-3.fuw: File too large; the file was left as it was");
  EXPECT_EQ(ListNames(dir.Path()),
            (std::vector<std::string>{"w-1.fuw", "w-1.link", "w-3.fuw", "w-3.link"}));
  for (const char* name : {"w-1.fuw", "w-1.link", "w-3.fuw", "w-3.link"})
    EXPECT_EQ(ReadBytes(dir.Path() / name), kOld) << name;
  EXPECT_EQ(inode("w-1.fuw"), inode_before) << "rewritten back in place, not replaced";
  EXPECT_EQ(inode("w-1.link"), inode_before);

  const std::vector<FileToSave> smaller = NumberedFiles(dir.Path(), {100, 100, 100});
  const FileResult saved = SaveFiles(smaller);
  ASSERT_TRUE(saved.ok()) << saved.reason;
  EXPECT_EQ(ReadBytes(dir.Path() / "w-1.link"), smaller[0].bytes)
      << "a saved set reaches every name of a linked file";
  EXPECT_EQ(ReadBytes(dir.Path() / "w-3.link"), smaller[2].bytes);
  EXPECT_EQ(ListNames(dir.Path()),
            (std::vector<std::string>{"w-1.fuw", "w-1.link", "w-2.fuw", "w-3.fuw", "w-3.link"}));
}

}  // namespace
}  // namespace wavelode
