// The bytes the references read in the search fuzzer: memory with a measured
// size of its own, as test::MisreportingSource gives the fast search, but
// built like the references, without the sanitizers and the fuzzer's hooks:
// they read a whole block at every offset, and the checks on each copy took
// a sixth of every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/ByteSource.h"

namespace wavelode {

class ReferenceSource : public ByteSource {
 public:
  // `bytes` must outlive the source.
  ReferenceSource(const std::vector<std::uint8_t>& bytes, std::int64_t measured)
      : bytes_(bytes), measured_(measured) {}
  std::int64_t Size() const override { return measured_; }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override;

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::int64_t measured_;
};

}  // namespace wavelode
