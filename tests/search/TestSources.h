// A source whose measured size disagrees with the bytes it can deliver: a file
// that shrank after it was measured, or one whose size is out of 32-bit range.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "search/ByteSource.h"

namespace wavelode::test {

class MisreportingSource : public ByteSource {
 public:
  MisreportingSource(std::vector<std::uint8_t> bytes, std::int64_t claimedSize)
      : data_(std::move(bytes)), claimedSize_(claimedSize) {}
  std::int64_t Size() const override { return claimedSize_; }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override {
    return data_.ReadAt(offset, out, n);
  }

 private:
  MemorySource data_;
  std::int64_t claimedSize_;
};

}  // namespace wavelode::test
