// Memory-backed byte source: reads clipped to the bytes that exist.
#include "search/ByteSource.h"

namespace wavelode {

std::size_t MemorySource::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  return CopyFromMemory(bytes_.data(), bytes_.size(), offset, out, n);
}

}  // namespace wavelode
