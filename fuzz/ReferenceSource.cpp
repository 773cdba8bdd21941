// Reads as MemorySource does: what the bytes hold from the offset on, up to n.
#include "fuzz/ReferenceSource.h"

#include <cstring>

namespace wavelode {

std::size_t ReferenceSource::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  const auto size = static_cast<std::uint64_t>(bytes_.size());
  if (n == 0 || offset < 0 || static_cast<std::uint64_t>(offset) >= size) return 0;
  const std::uint64_t left = size - static_cast<std::uint64_t>(offset);
  const std::size_t count = n < left ? n : static_cast<std::size_t>(left);
  std::memcpy(out, bytes_.data() + offset, count);
  return count;
}

}  // namespace wavelode
