// Read-only random access to the bytes the search walks: a file or memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wavelode {

// Sources of this size or more are refused: offsets are signed 32-bit.
constexpr std::int64_t kMaxSourceSize = std::int64_t{1} << 31;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Size in bytes as measured when the source was opened.
  virtual std::int64_t Size() const = 0;
  // Reads up to n bytes at offset into out; returns how many arrived
  // (fewer at the end of the data or on a read error).
  virtual std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) = 0;
  // Why the last ReadAt came back short when that was a failure, not the end
  // of the data (UTF-8, e.g. "Input/output error"); empty otherwise. Only a
  // short read needs asking, so a source may build the text lazily.
  virtual std::string ReadError() const { return std::string(); }
};

// The read of a source over `size` bytes in memory: what they hold from the
// offset on, up to n. Inline, so that a source built without the sanitizers
// (the fuzzer's references) copies without their checks.
inline std::size_t CopyFromMemory(const std::uint8_t* bytes, std::uint64_t size,
                                  std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (n == 0 || offset < 0 || static_cast<std::uint64_t>(offset) >= size) return 0;
  const std::uint64_t left = size - static_cast<std::uint64_t>(offset);
  const std::size_t count = n < left ? n : static_cast<std::size_t>(left);
  std::memcpy(out, bytes + offset, count);
  return count;
}

// A source over bytes held in memory (tests, dumps, benchmarks).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace wavelode
