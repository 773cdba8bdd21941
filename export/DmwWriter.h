// Writes one wave as a DefleMask wavetable (.dmw) in its older, byte-per-sample
// layout: 32 samples, height 15.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export/ByteSink.h"

namespace wavelode {

constexpr std::size_t kDmwFileSize = 37;

// `wave` points at 32 levels 0..15. Returns false if the write fails.
bool WriteDmw(const std::uint8_t* wave, ByteSink& sink);

}  // namespace wavelode
