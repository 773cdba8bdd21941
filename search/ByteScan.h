// Scans over runs of source bytes for the first or last byte of a class: the
// nibble test and the crossing test's skips, sixteen bytes at a time where
// the target has SSE2, byte by byte otherwise (both paths are always built).
#pragma once

#include <cstdint>

namespace wavelode {

// The last byte in [begin, end) above 15, or nullptr when all are nibbles.
const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin, const std::uint8_t* end);
// The first byte in [begin, end) of 8 or more (a high sample or a non-nibble),
// or end.
const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end);
// The first byte in [begin, end) that is not a high sample 8..15, or end.
const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end);

// The same, byte by byte: the plain path, kept for targets without vector
// units and as the yardstick of the vector one.
namespace plain {
const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin, const std::uint8_t* end);
const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end);
const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end);
}  // namespace plain

}  // namespace wavelode
