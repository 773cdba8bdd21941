// Which first bytes make a file an archive, and the name of the one file
// inside a compressed file.
#include "archive/ArchiveKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wavelode::test {
namespace {

// Checks, table by table, how leading bytes are classed as an archive kind, how the file inside a
// compressed one is named, when a stream header counts as whole, and which name a gzip header
// yields. Head builds the input bytes for the header tests, either from the text alone or
// zero-padded to an offset where the tar magic is put. Each test loops over its cases under
// SCOPED_TRACE, so a failure names its case. The tests share no state and may run in any order.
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
  // The s suffix keeps NUL bytes that a plain C string would end at. The xz magic is split after
  // \xFD because the 7 that follows is a hex digit and would be read into the escape. Head("name",
  // 257) gives 4 letters, 253 zeros and then the tar magic at 257.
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
      {"zstd", Head("\x28\xB5\x2F\xFD"s), ArchiveKind::kZstd},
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

// A name that has no compression ending, or nothing before it, gives "data". Folders are dropped
// at either kind of slash, and only the last ending goes, so rom.bin.gz becomes rom.bin.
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

TEST(ArchiveKind, TellsAWholeStreamHeaderFromAMagicNumberOnly) {
  using namespace std::string_literals;
  // For gzip the third byte must be method 8 and the fourth must have no reserved flag such as
  // 0x20. For bzip2 the four magic bytes must be followed by a block's marker or the end marker.
  const struct {
    const char* name;
    ArchiveKind kind;
    std::vector<std::uint8_t> head;
    bool whole;
  } cases[] = {
      {"gzip, deflate", ArchiveKind::kGzip, Head("\x1F\x8B\x08\x00mtimxo"s), true},
      {"gzip, no method", ArchiveKind::kGzip, Head("\x1F\x8B\x00\x00mtimxo"s), false},
      {"gzip, a reserved flag", ArchiveKind::kGzip, Head("\x1F\x8B\x08\x20mtimxo"s), false},
      {"gzip cut short", ArchiveKind::kGzip, Head("\x1F\x8B\x08"s), false},
      {"bzip2, a block", ArchiveKind::kBzip2, Head("BZh91AY&SY"s), true},
      {"bzip2, its end", ArchiveKind::kBzip2, Head("BZh9\x17\x72\x45\x38\x50\x90"s), true},
      {"bzip2, magic only", ArchiveKind::kBzip2, Head("BZh9xxxxxx"s), false},
      {"xz, CRC64", ArchiveKind::kXz,
       Head("\xFD"
            "7zXZ\x00\x00\x04"s),
       true},
      {"xz, reserved flags", ArchiveKind::kXz,
       Head("\xFD"
            "7zXZ\x00\x01\x04"s),
       false},
      {"zstd", ArchiveKind::kZstd, Head("\x28\xB5\x2F\xFD"s), true},
      {"a zip is no stream", ArchiveKind::kZip, Head("PK\x03\x04rest"s), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasStreamHeader(c.kind, c.head.data(), c.head.size()), c.whole);
  }
}

TEST(ArchiveKind, ReadsTheNameAGzipHeaderStores) {
  using namespace std::string_literals;
  // The letters mtimxo fill the six header bytes between the flags and the optional fields. Flags
  // 0x0C mean an extra field and then a name: its length 02 00 is 2, so XY is skipped and n is the
  // name.
  const struct {
    const char* name;
    std::vector<std::uint8_t> head;
    std::string stored;
  } cases[] = {
      {"a name",
       Head("\x1F\x8B\x08\x08mtimxorom.bin\x00"
            "data"s),
       "rom.bin"},
      {"Latin-1 into UTF-8", Head("\x1F\x8B\x08\x08mtimxocaf\xE9\x00"s), "caf\xC3\xA9"},
      {"its folders left out", Head("\x1F\x8B\x08\x08mtimxoa/b\\c.bin\x00"s), "c.bin"},
      {"after the extra field", Head("\x1F\x8B\x08\x0Cmtimxo\x02\x00XYn\x00"s), "n"},
      {"no name flag", Head("\x1F\x8B\x08\x00mtimxorom.bin\x00"s), ""},
      {"a name that does not end", Head("\x1F\x8B\x08\x08mtimxorom.b"s), ""},
      {"no gzip", Head("PK\x03\x04\x08\x08mtimxorom.bin\x00"s), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GzipStoredName(c.head.data(), c.head.size()), c.stored);
  }
}

}  // namespace
}  // namespace wavelode::test
