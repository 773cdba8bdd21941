// One block at a given offset put through the search's tests, for saving or
// showing a block without searching the whole source.
#pragma once

#include <cstdint>

#include "search/ByteSource.h"
#include "search/WaveBlock.h"
#include "search/WaveLayout.h"

namespace wavelode {

enum class BlockVerdict {
  kAccepted,    // passes every test, as a search would accept it
  kPastEnd,     // no whole block at that offset
  kNotNibbles,  // a byte above 15 (byte layout only)
  kNoCrossing,  // some wave stays on one side of the midline
  kLowIndex,    // index below kAcceptScore
};

struct BlockCheck {
  BlockVerdict verdict = BlockVerdict::kPastEnd;
  std::int32_t score = 0;     // the index, for kAccepted, kNoCrossing and kLowIndex
  std::int64_t badByte = -1;  // kNotNibbles: offset of the first byte above 15
  int wave = 0;               // kNoCrossing: the first wave (1..8) that does not cross
  WaveBlock samples{};        // unpacked, when the bytes were there
};

// Reads the block of `layout` at `offset` and tests it as the search does.
BlockCheck CheckBlockAt(ByteSource& source, WaveLayout layout, std::int64_t offset);

}  // namespace wavelode
