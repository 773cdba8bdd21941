// One file of a save: where it goes and its whole content; made by the
// writers, put on disk by the file layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace wavelode {

struct FileToSave {
  std::filesystem::path path;
  std::vector<std::uint8_t> bytes;
};

}  // namespace wavelode
