// Where the writers put their bytes: a sink that reports a failed write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wavelode {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all n bytes or returns false.
  virtual bool Write(const void* data, std::size_t n) = 0;
};

// Collects the bytes in memory (tests, and the file save before it writes).
class MemorySink : public ByteSink {
 public:
  bool Write(const void* data, std::size_t n) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace wavelode
