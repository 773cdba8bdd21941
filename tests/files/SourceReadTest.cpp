// Reads at offsets in and past the end of a source file, and a failed second
// open that leaves nothing open: the same on every platform.
#include "files/SourceFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

TEST(SourceFile, ReadsAtOffsetsUpToTheEnd) {
  ScratchDir dir;
  const fs::path path = dir.Path() / "rom.bin";
  std::vector<std::uint8_t> content(300);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes(path, content);

  SourceFile source;
  const FileResult opened = source.Open(path);
  ASSERT_TRUE(opened.ok()) << opened.reason;
  ASSERT_TRUE(source.IsOpen());
  EXPECT_EQ(source.Size(), 300);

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
    std::vector<std::uint8_t> out(r.wanted + 1, 0xEE);
    ASSERT_EQ(source.ReadAt(r.offset, out.data(), r.wanted), r.arrives);
    for (std::size_t i = 0; i < r.arrives; ++i) {
      ASSERT_EQ(out[i], content[static_cast<std::size_t>(r.offset) + i]) << "byte " << i;
    }
    EXPECT_EQ(out[r.arrives], 0xEE) << "wrote past what arrived";
  }

  // A failed second open leaves nothing open, not the first file.
  EXPECT_EQ(source.Open(dir.Path() / "missing.bin").error, FileError::kCannotOpen);
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.Size(), 0);
  std::uint8_t byte = 0;
  EXPECT_EQ(source.ReadAt(0, &byte, 1), 0u);
}

}  // namespace
}  // namespace wavelode::test
