// Writes one wave as a Furnace tracker wavetable (.fuw): 32 samples, height 15.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export/ByteSink.h"

namespace wavelode {

constexpr std::size_t kFuwFileSize = 169;

// `wave` points at 32 levels 0..15. Returns false if the write fails.
bool WriteFuw(const std::uint8_t* wave, ByteSink& sink);

}  // namespace wavelode
