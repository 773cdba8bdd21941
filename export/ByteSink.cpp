// The in-memory sink: the save builds the whole file here before it touches the disk.
#include "export/ByteSink.h"

namespace wavelode {

bool MemorySink::Write(const void* data, std::size_t n) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + n);
  return true;
}

}  // namespace wavelode
