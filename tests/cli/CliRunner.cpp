// What the runner's halves share: where the sources are and how a path is shown.
#include "tests/cli/CliRunner.h"

namespace wavelode::test {

std::filesystem::path SourceDir() {
  // Absolute with its drive on Windows: a path from the root alone would be
  // taken on whatever drive a test's working folder is.
  return std::filesystem::absolute(WAVELODE_SOURCE_DIR);
}

std::string Shown(const std::filesystem::path& path) {
  return path.u8string();
}

}  // namespace wavelode::test
