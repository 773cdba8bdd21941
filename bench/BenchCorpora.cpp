// Corpus makers: real binaries from /usr/lib in path order, zeros, a constant
// small level, a mix of pages, 0/15 noise and uniform 4-bit noise. Pseudo-random
// parts come from a fixed-seed generator so every run searches the same bytes.
#include "bench/BenchCorpora.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace wavelode::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kPage = 4096;

// Passes bytes on to the file 1 MiB at a time, as copying and downloading
// tools write: the page cache then holds the file in large folios, as it
// holds a file read from disk. A file written 4 KiB at a time stays in 4 KiB
// folios, which the system copies out several times more slowly, and the
// figures would be those of its page look-ups.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(std::ofstream& out) : out_(out) { chunk_.reserve(kChunk); }
  ChunkedWriter(const ChunkedWriter&) = delete;
  ChunkedWriter& operator=(const ChunkedWriter&) = delete;
  ~ChunkedWriter() { Flush(); }

  void Write(const void* bytes, std::size_t n) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (n > 0) {
      const std::size_t taken = std::min(n, kChunk - chunk_.size());
      chunk_.insert(chunk_.end(), at, at + taken);
      at += taken;
      n -= taken;
      if (chunk_.size() == kChunk) Flush();
    }
  }
  void Put(std::uint8_t byte) { Write(&byte, 1); }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  void Flush() {
    out_.write(reinterpret_cast<const char*>(chunk_.data()),
               static_cast<std::streamsize>(chunk_.size()));
    chunk_.clear();
  }
  std::ofstream& out_;
  Bytes chunk_;
};

// Regular files under /usr/lib, sorted by path, concatenated; if the machine
// has fewer bytes than wanted, they repeat.
void RealBinaries(ChunkedWriter& out, std::int64_t size) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(
           "/usr/lib", std::filesystem::directory_options::skip_permission_denied, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_regular_file(error) && !it->is_symlink(error)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::int64_t left = size;
  Bytes buffer(1 << 20);
  while (left > 0 && !files.empty()) {
    for (const auto& path : files) {
      std::ifstream in(path, std::ios::binary);
      while (left > 0 && in) {
        in.read(reinterpret_cast<char*>(buffer.data()),
                static_cast<std::streamsize>(
                    std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()))));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        out.Write(buffer.data(), static_cast<std::size_t>(got));
        left -= got;
      }
      if (left <= 0) break;
    }
  }
}

// One page of a kind: 0 zeros, 1 little-endian 32-bit integers below 16,
// 2 levels 0..7, 3 levels 0 and 15; anything else ordinary bytes.
void Page(std::mt19937& random, int kind, std::uint8_t* page) {
  for (std::size_t k = 0; k < kPage; ++k) {
    switch (kind) {
      case 0:
        page[k] = 0;
        break;
      case 1:
        page[k] = k % 4 == 0 ? static_cast<std::uint8_t>(random() % 16) : 0;
        break;
      case 2:
        page[k] = static_cast<std::uint8_t>(random() % 8);
        break;
      case 3:
        page[k] = random() % 2 ? 15 : 0;
        break;
      default:
        page[k] = static_cast<std::uint8_t>(random());
        break;
    }
  }
}

// Writes `size` bytes in pages whose kind `pick` chooses.
template <typename Pick>
void Pages(ChunkedWriter& out, std::int64_t size, std::uint32_t seed, Pick pick) {
  std::mt19937 random(seed);
  Bytes page(kPage);
  for (std::int64_t at = 0; at < size; at += kPage) {
    Page(random, pick(random), page.data());
    out.Write(page.data(), static_cast<std::size_t>(std::min<std::int64_t>(kPage, size - at)));
  }
}

}  // namespace

bool WriteCorpus(const Corpus& corpus, const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  {
    ChunkedWriter out(file);
    if (corpus.name == "real binaries") {
      RealBinaries(out, corpus.size);
    } else if (corpus.name == "zeros") {
      Pages(out, corpus.size, 1, [](std::mt19937&) { return 0; });
    } else if (corpus.name == "constant 0x07") {
      // A fill of one small level: every byte a nibble, no wave ever crossing.
      const std::string page(kPage, '\x07');
      for (std::int64_t at = 0; at < corpus.size; at += kPage)
        out.Write(page.data(),
                  static_cast<std::size_t>(std::min<std::int64_t>(kPage, corpus.size - at)));
    } else if (corpus.name == "30% mix") {
      // 30 % of the pages small-valued, in equal shares of the four kinds.
      Pages(out, corpus.size, 2, [](std::mt19937& random) {
        return random() % 10 < 3 ? static_cast<int>(random() % 4) : 4;
      });
    } else if (corpus.name == "0/15 noise") {
      Pages(out, corpus.size, 3, [](std::mt19937&) { return 3; });
    } else {  // uniform 4-bit data: the table fills within a few KiB
      std::mt19937 random(4);
      for (std::int64_t k = 0; k < corpus.size; ++k)
        out.Put(static_cast<std::uint8_t>(random() % 16));
    }
  }  // the writer passes on its last chunk
  file.close();
  return static_cast<bool>(file);
}

}  // namespace wavelode::bench
