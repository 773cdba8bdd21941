// Sources that do not deliver what they promise. MisreportingSource: a
// source whose measured size disagrees with the bytes it can deliver: a file
// that shrank after it was measured, or one whose size is out of 32-bit range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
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

// Delivers the bytes before `failAt`; a read reaching past it comes back
// short there and, when `error` is set, says why, like a disk that fails part
// way through the file.
class FailingSource : public ByteSource {
 public:
  FailingSource(std::vector<std::uint8_t> bytes, std::int64_t failAt, std::string error)
      : data_(std::move(bytes)), failAt_(failAt), error_(std::move(error)) {}
  std::int64_t Size() const override { return data_.Size(); }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override {
    failed_ = offset + static_cast<std::int64_t>(n) > failAt_;
    const std::int64_t allowed =
        failed_ ? std::max<std::int64_t>(0, failAt_ - offset) : static_cast<std::int64_t>(n);
    return data_.ReadAt(offset, out, static_cast<std::size_t>(allowed));
  }
  std::string ReadError() const override { return failed_ ? error_ : std::string(); }

 private:
  MemorySource data_;
  std::int64_t failAt_;
  std::string error_;
  bool failed_ = false;
};

}  // namespace wavelode::test
