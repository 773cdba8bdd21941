// Names for sets saved into a folder: the source's file name and the block's
// offset, "dump.bin-0x929.dat", with "-2", "-3", ... before the extension when
// the name is taken. The save claims a name with the finished file, so no
// existing file is ever replaced and no empty one ever shows. A name longer
// than file systems take (255 bytes, or UTF-16 units on Windows) keeps its
// offset, suffix and extensions and loses the end of the source's name,
// marked "~" ("a-very-long-na~.bin-0x929.dat").
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace wavelode {

// Suffixes tried before giving up: a folder that full is a mistake.
constexpr int kMaxSaveSuffix = 999;

// The name with `suffix` (1: none). `source` is the source as given on the
// command line (`-` for standard input, named "stdin"). `bank` picks ".fxb",
// else ".dat".
std::filesystem::path SaveName(const std::filesystem::path& directory,
                               const std::filesystem::path& source, std::int64_t offset, bool bank,
                               int suffix);

}  // namespace wavelode
