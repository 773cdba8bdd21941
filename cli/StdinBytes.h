// Standard input read whole into memory, for `-` as a source: a pipe cannot
// be read at random offsets, and the search reads blocks that overlap.
#pragma once

#include <memory>
#include <string>

#include "search/ByteSource.h"

namespace wavelode {

struct StdinRead {
  std::unique_ptr<MemorySource> source;  // null on failure
  std::string reason;                    // why, when null
};

// Reads standard input to its end in binary mode. Refuses input of
// kMaxSourceSize bytes or more (stopping there, not at the end).
StdinRead ReadStandardInput();

}  // namespace wavelode
