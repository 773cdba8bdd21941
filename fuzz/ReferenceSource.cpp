// Reads as MemorySource does: what the bytes hold from the offset on, up to n.
#include "fuzz/ReferenceSource.h"

namespace wavelode {

std::size_t ReferenceSource::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  return CopyFromMemory(bytes_.data(), bytes_.size(), offset, out, n);
}

}  // namespace wavelode
