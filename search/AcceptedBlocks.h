// Every accepted block of a source, in offset order: the same block tests and
// index as the window's search, at every offset, with no stop at a table's
// capacity. The sink decides what to keep.
#pragma once

#include <cstdint>
#include <string>

#include "search/ByteSource.h"
#include "search/WaveLayout.h"

namespace wavelode {

// One block that passed the nibble and crossing tests and scored kAcceptScore
// or more. `samples` are the 256 unpacked samples, valid during the call only.
struct AcceptedBlock {
  std::int64_t position;  // byte offset of the block's first byte
  std::int32_t score;
  const std::uint8_t* samples;
};

class AcceptedBlockSink {
 public:
  virtual ~AcceptedBlockSink() = default;
  // Called with strictly increasing positions.
  virtual void Accept(const AcceptedBlock& block) = 0;
};

// Told how far the reading has got, so a front end can show progress on any
// data, wave-like or not.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  // Bytes of the source read so far (from its start); never decreases.
  virtual void BytesRead(std::int64_t bytes) = 0;
};

// Walks `source` from offset 0 to the last offset at which a whole block of
// `layout` fits in its measured size (offset 0 always; or until a read comes back short) and
// hands every accepted block to `sink`. The caller refuses sources of
// kMaxSourceSize bytes or more. Allocates its read buffer once per call.
// `progress` may be null. Returns the source's ReadError() when a read
// failed (the walk stopped there), empty when the data simply ended.
// Reads move forward only, each starting within a block of where the last
// one ended, so a stream's window serves them.
std::string VisitAcceptedBlocks(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink,
                                ReadProgress* progress);

}  // namespace wavelode
