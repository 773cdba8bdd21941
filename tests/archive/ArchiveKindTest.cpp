// Which first bytes make a file an archive, and the name of the one file
// inside a compressed file.
#include "archive/ArchiveKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wavelode {
namespace {

std::vector<std::uint8_t> Head(const std::string& start, std::size_t tarMagicAt = 0) {
  std::vector<std::uint8_t> bytes(start.begin(), start.end());
  if (tarMagicAt != 0) {
    bytes.resize(tarMagicAt, 0);
    for (char c : std::string("ustar")) bytes.push_back(static_cast<std::uint8_t>(c));
  }
  return bytes;
}

TEST(ArchiveKind, TellsEachKindByItsMagicNumberOnly) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::vector<std::uint8_t> head;
    ArchiveKind kind;
  } cases[] = {
      {"zip", Head("PK\x03\x04rest"s), ArchiveKind::kZip},
      {"empty zip", Head("PK\x05\x06"s), ArchiveKind::kZip},
      {"zip's spanned marker is no zip", Head("PK\x07\x08"s), ArchiveKind::kNone},
      {"7z", Head("7z\xBC\xAF\x27\x1C\x00\x04"s), ArchiveKind::kSevenZip},
      {"gzip", Head("\x1F\x8B\x08"s), ArchiveKind::kGzip},
      {"bzip2", Head("BZh9"s), ArchiveKind::kBzip2},
      {"text that starts BZh", Head("BZhello"s), ArchiveKind::kNone},
      {"xz",
       Head("\xFD"
            "7zXZ\x00"s),
       ArchiveKind::kXz},
      {"tar", Head("name", 257), ArchiveKind::kTar},
      {"ustar one byte early", Head("name", 256), ArchiveKind::kNone},
      {"a magic number cut short", Head("PK\x03"s), ArchiveKind::kNone},
      {"empty", {}, ArchiveKind::kNone},
      {"a sound dump", std::vector<std::uint8_t>(600, 0x0F), ArchiveKind::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectArchiveKind(c.head.data(), c.head.size()), c.kind);
  }
}

TEST(ArchiveKind, NamesTheFileInsideACompressedFile) {
  const struct {
    const char* name;
    const char* inside;
  } cases[] = {
      {"rom.bin.gz", "rom.bin"},
      {"sound/rom.bin.xz", "rom.bin"},
      {"dump.gz", "dump"},
      {"noextension", "data"},
      {".gz", "data"},
      {"dir.d/file", "data"},
      {"C:\\roms\\a.bin.bz2", "a.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompressedStreamName(c.name), c.inside);
  }
}

}  // namespace
}  // namespace wavelode
