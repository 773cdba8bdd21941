// Scratch folders and whole-file reads and writes for the file tests.
#include "tests/export/ScratchDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace wavelode::testing {

namespace fs = std::filesystem;

// Gives each test a folder of its own, removed with its contents when the object goes, and helpers
// to write, read and list files. Constructor and WriteBytes throw on failure, ReadBytes returns
// nullopt, and the destructor ignores errors because it must not throw.
ScratchDir::ScratchDir() {
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and path_ is set only
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "wavelode-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp leaves access to the owner alone; this lets a process running as another user enter
  // the folder.
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Access is restored before the iterator steps into the folder, which a test may have locked.
    // Links are skipped because the change would reach their target.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing here makes a failure on buffered bytes show before the return.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::vector<std::string> ListNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wavelode::testing
