// Tells an archive or a compressed file by the magic number at its start, the
// same way in every build: the native build then opens it, the Windows build
// (which has no archive library) says it cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wavelode {

enum class ArchiveKind {
  kNone,      // no archive: searched as it is
  kZip,       // "PK\3\4", or "PK\5\6" for an empty one
  kSevenZip,  // "7z\xBC\xAF\x27\x1C"
  kTar,       // "ustar" at offset 257
  kGzip,      // 1F 8B: one compressed file, or a tar inside it
  kBzip2,     // "BZh" and a block size digit
  kXz,        // FD "7zXZ" 00
  kZstd,      // 28 B5 2F FD
};

// Bytes at the start of a file that DetectArchiveKind needs to see all kinds
// (the tar magic ends at 262); fewer is fine for a short file.
constexpr std::size_t kArchiveSniffBytes = 512;

// The kind whose magic number `head` (the first bytes of a file, up to
// kArchiveSniffBytes) starts with; kNone for anything else.
ArchiveKind DetectArchiveKind(const std::uint8_t* head, std::size_t size);

// True for the kinds that hold one compressed stream rather than named
// members (gzip, bzip2, xz, zstd), whatever that stream holds.
bool IsCompressedStream(ArchiveKind kind);

// The name of the one file inside the compressed file `name`: `name`
// without its last extension ("rom.bin.gz" holds "rom.bin"), else "data".
std::string CompressedStreamName(const std::string& name);

// True when `head` starts with a whole header of the compressed stream
// `kind` as its decoder checks it (more than the magic number): a stream
// that then cannot be read is damaged, not something else.
bool HasStreamHeader(ArchiveKind kind, const std::uint8_t* head, std::size_t size);

// The original file name a gzip header stores (RFC 1952's FNAME, Latin-1)
// in UTF-8, its last path part only; "" when `head` (the stream's first
// bytes) is no gzip header, stores no name or ends before the name does.
std::string GzipStoredName(const std::uint8_t* head, std::size_t size);

// "zip", "7z", "tar", "gzip", "bzip2", "xz", "zstd"; "" for kNone.
std::string_view ArchiveKindName(ArchiveKind kind);

}  // namespace wavelode
