// Scratch folders and whole-file reads and writes for the file tests, the
// same code on every platform the tests run on.
#include "tests/support/ScratchDir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace wavelode::test {

namespace fs = std::filesystem;

namespace {

// create_directory is atomic and says whether it made the folder, so a name
// another process took is simply passed over; no mkdtemp needed.
fs::path MakeUniqueFolder(const fs::path& parent) {
  std::random_device seed;
  std::mt19937_64 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The suffix is a number from 0 to 999999999, so processes running side by side rarely try the
    // same name.
    const fs::path candidate = parent / ("wavelode-test-" + std::to_string(pick() % 1000000000));
    std::error_code error;
    if (fs::create_directory(candidate, error)) return candidate;
    // False without an error means the folder already exists, and the next name is tried. A real
    // error, such as a parent that cannot be written, would only repeat, so it throws at once.
    if (error) throw std::runtime_error("cannot create a folder in " + parent.u8string());
  }
  throw std::runtime_error("no free scratch folder name in " + parent.u8string());
}

}  // namespace

ScratchDir::ScratchDir() : path_(MakeUniqueFolder(fs::temp_directory_path())) {
  // Sets mode 755 outright, whatever the umask left at creation.
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Every call in this walk takes an error_code, so that a failure here does not throw out of the
  // destructor.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, and so would the permission change, which could then alter a
    // folder outside the scratch one.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      // Done before the increment steps into this folder, so one a test made unreadable can still
      // be entered and emptied.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out a failure still hidden in the buffer, such as a full disk; an earlier
  // failed open or write fails this check too.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.u8string());
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Stream buffer iterators take the bytes raw, with no whitespace skipped. An empty file gives an
  // empty vector, which differs from nullopt.
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::vector<std::string> ListNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder sets `error` at once and leaves the list empty; an error midway keeps the
  // names found so far.
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    names.push_back(it->path().filename().u8string());
  }
  // Directory order is unspecified, so tests can compare lists only after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wavelode::test
