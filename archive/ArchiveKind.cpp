// Magic numbers of the archive and compression formats, each checked only as
// far as the bytes given reach.
#include "archive/ArchiveKind.h"

#include <cstring>

namespace wavelode {
namespace {

bool HasAt(const std::uint8_t* head, std::size_t size, std::size_t at, std::string_view magic) {
  return size >= at + magic.size() && std::memcmp(head + at, magic.data(), magic.size()) == 0;
}

// Where tar's "ustar" (POSIX and GNU alike) sits in the first header.
constexpr std::size_t kTarMagicOffset = 257;

}  // namespace

ArchiveKind DetectArchiveKind(const std::uint8_t* head, std::size_t size) {
  using namespace std::string_view_literals;
  if (HasAt(head, size, 0, "PK\x03\x04"sv) || HasAt(head, size, 0, "PK\x05\x06"sv))
    return ArchiveKind::kZip;
  if (HasAt(head, size, 0, "7z\xBC\xAF\x27\x1C"sv)) return ArchiveKind::kSevenZip;
  if (HasAt(head, size, 0, "\x1F\x8B"sv)) return ArchiveKind::kGzip;
  // "BZh" alone is too common in text; the block size digit 1..9 follows.
  if (HasAt(head, size, 0, "BZh"sv) && size > 3 && head[3] >= '1' && head[3] <= '9')
    return ArchiveKind::kBzip2;
  if (HasAt(head, size, 0,
            "\xFD"
            "7zXZ\x00"sv))
    return ArchiveKind::kXz;
  if (HasAt(head, size, 0, "\x28\xB5\x2F\xFD"sv)) return ArchiveKind::kZstd;
  if (HasAt(head, size, kTarMagicOffset, "ustar"sv)) return ArchiveKind::kTar;
  return ArchiveKind::kNone;
}

bool IsCompressedStream(ArchiveKind kind) {
  return kind == ArchiveKind::kGzip || kind == ArchiveKind::kBzip2 || kind == ArchiveKind::kXz ||
         kind == ArchiveKind::kZstd;
}

bool HasStreamHeader(ArchiveKind kind, const std::uint8_t* head, std::size_t size) {
  using namespace std::string_view_literals;
  if (DetectArchiveKind(head, size) != kind) return false;
  switch (kind) {
    case ArchiveKind::kGzip:  // deflate, no reserved flag bits
      return size >= 10 && head[2] == 8 && (head[3] & 0xE0) == 0;
    case ArchiveKind::kBzip2:  // a block or the end of the stream follows
      return HasAt(head, size, 4, "\x31\x41\x59\x26\x53\x59"sv) ||
             HasAt(head, size, 4, "\x17\x72\x45\x38\x50\x90"sv);
    case ArchiveKind::kXz:  // stream flags: a reserved zero byte, a known check
      return size >= 8 && head[6] == 0 && (head[7] & 0xF0) == 0;
    case ArchiveKind::kZstd:
      return true;
    default:
      return false;
  }
}

std::string GzipStoredName(const std::uint8_t* head, std::size_t size) {
  // ID1 ID2 CM FLG MTIME(4) XFL OS, then FEXTRA's length and bytes, then FNAME.
  constexpr std::uint8_t kExtra = 0x04;
  constexpr std::uint8_t kName = 0x08;
  if (size < 10 || head[0] != 0x1F || head[1] != 0x8B || head[2] != 8 || !(head[3] & kName))
    return "";
  std::size_t at = 10;
  if (head[3] & kExtra) {
    if (size < at + 2) return "";
    at += 2 + (head[at] | std::size_t{head[at + 1]} << 8);
  }
  std::string name;
  for (; at < size && head[at] != 0; ++at) {
    const std::uint8_t c = head[at];
    if (c == '/' || c == '\\') {
      name.clear();  // a directory part: the file's own name follows
    } else if (c < 0x80) {
      name += static_cast<char>(c);
    } else {
      name += static_cast<char>(0xC0 | c >> 6);
      name += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return at < size ? name : "";
}

std::string CompressedStreamName(const std::string& name) {
  const std::size_t start = name.find_last_of("/\\") + 1;  // npos + 1 is 0
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot <= start) return "data";
  return name.substr(start, dot - start);
}

std::string_view ArchiveKindName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
      return "zip";
    case ArchiveKind::kSevenZip:
      return "7z";
    case ArchiveKind::kTar:
      return "tar";
    case ArchiveKind::kGzip:
      return "gzip";
    case ArchiveKind::kBzip2:
      return "bzip2";
    case ArchiveKind::kXz:
      return "xz";
    case ArchiveKind::kZstd:
      return "zstd";
    case ArchiveKind::kNone:
      break;
  }
  return "";
}

}  // namespace wavelode
