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
  if (HasAt(head, size, kTarMagicOffset, "ustar"sv)) return ArchiveKind::kTar;
  return ArchiveKind::kNone;
}

bool IsCompressedStream(ArchiveKind kind) {
  return kind == ArchiveKind::kGzip || kind == ArchiveKind::kBzip2 || kind == ArchiveKind::kXz;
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
    case ArchiveKind::kNone:
      break;
  }
  return "";
}

}  // namespace wavelode
