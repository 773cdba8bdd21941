// Names for sets saved into a folder: the source's file name and the block's
// offset, "dump.bin-0x929.dat", with "-2", "-3", ... before the extension when
// the name is taken. A name is claimed by creating the file, so no existing
// file is ever replaced. A name longer than the file system takes keeps its
// offset, suffix and extensions and loses the end of the source's name,
// marked "~" ("a-very-long-na~.bin-0x929.dat").
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace wavelode {

struct ClaimedName {
  std::filesystem::path path;  // an empty file now exists here; empty on failure
  std::string error;           // why no name could be claimed
};

// `source` is the source as given on the command line (`-` for standard
// input, named "stdin"). `bank` picks ".fxb", else ".dat".
ClaimedName ClaimSaveName(const std::filesystem::path& directory,
                          const std::filesystem::path& source, std::int64_t offset, bool bank);

}  // namespace wavelode
