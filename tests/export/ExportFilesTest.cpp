// Choosing a format by name or extension, and naming an export's files.
#include "export/ExportFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ByteSink.h"
#include "export/FuwWriter.h"
#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// Checks how a path's extension or a bare format name selects an export format, and which paths
// and bytes ExportFiles returns for a set. The expected bytes of the numbered files come from
// calling WriteFuw on each wave directly, so the naming and the splitting are tested here, not the
// FUW layout.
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
  // Names must match in case, unlike extensions: "set.WAV" is accepted above, "WAV" as a name is
  // not.
  EXPECT_FALSE(ExportFormatByName("WAV", &format));
}

TEST(ExportFiles, OneWavePerFileFormatsMakeEightNumberedFilesBesideTheName) {
  const Candidate set = DistinctWavesCandidate();
  const std::vector<FileToSave> files =
      ExportFiles(set, ExportFormat::kFuw, fs::path("out") / "set.FUW");
  ASSERT_EQ(files.size(), 8u);
  for (int w = 0; w < kWaveCount; ++w) {
    SCOPED_TRACE(w);
    // File numbers start at 1 and the extension comes out in lower case, so for w = 0 "set.FUW"
    // becomes "set-1.fuw" in the same folder.
    EXPECT_EQ(files[w].path, fs::path("out") / ("set-" + std::to_string(w + 1) + ".fuw"));
    MemorySink expected;
    // Wave w starts at sample 32 * w, so the third file holds samples 64 to 95.
    ASSERT_TRUE(WriteFuw(set.samples.data() + kWaveLength * w, expected));
    EXPECT_EQ(files[w].bytes, expected.Bytes());
  }
  const std::vector<FileToSave> one = ExportFiles(set, ExportFormat::kWav2048, "x.bin");
  ASSERT_EQ(one.size(), 1u);
  // A format that needs one file keeps the given path, even with an extension that does not belong
  // to it.
  EXPECT_EQ(one[0].path, fs::path("x.bin"));
}

}  // namespace
}  // namespace wavelode::test
