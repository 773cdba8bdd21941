// The benchmark's corpora, written to files by code, the same bytes every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace wavelode::bench {

struct Corpus {
  std::string name;
  std::int64_t size;           // bytes the fast search walks
  std::int64_t referenceSize;  // the prefix the reference walks in a bearable time
};

// Writes `corpus` to `path`; false when it cannot.
bool WriteCorpus(const Corpus& corpus, const std::filesystem::path& path);

}  // namespace wavelode::bench
