// Archives for the command-line tests, written in memory with libarchive's
// writer: zip (deflated or stored), tar.gz, tar.xz, 7z and a lone gzip, bzip2, xz or
// zstd stream.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliFixtures.h"

namespace wavelode::test {

enum class ArchiveFormat {
  kZipDeflate,
  kZipStored,
  kTarGz,
  kTarXz,
  kSevenZip,
  kGzip,
  kBzip2,
  kXz,
  kZstd
};

struct ArchiveEntry {
  std::string name;
  Bytes bytes;
  // A tar's member only: the stretches (offset, length) of `bytes` stored as
  // data; the rest are holes, whatever `bytes` holds there. Empty: all data.
  std::vector<std::pair<std::int64_t, std::int64_t>> stored = {};
};

// The archive's bytes holding `entries` in order (a lone stream: exactly one).
Bytes MakeArchive(ArchiveFormat format, const std::vector<ArchiveEntry>& entries);

}  // namespace wavelode::test
