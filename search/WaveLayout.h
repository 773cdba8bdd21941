// How a wave set's samples are stored in a source: one sample per byte (the
// window's layout), or two per byte with the high or the low nibble first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wavelode {

enum class WaveLayout { kByte, kPackedHighFirst, kPackedLowFirst };

// Bytes one set takes in the source: 256 for kByte, 128 packed. Two blocks
// overlap when their offsets are less than this apart.
int LayoutBlockBytes(WaveLayout layout);

// Turns the LayoutBlockBytes(layout) bytes at `bytes` into the 256 samples the
// block tests read. kByte copies; the packed layouts split every byte, so all
// their samples are nibbles.
void UnpackBlock(WaveLayout layout, const std::uint8_t* bytes, std::uint8_t* samples);

// Turns `n` source bytes at `bytes` into the samples they hold, at
// `samples`: n of them for kByte (a copy), 2n packed.
void UnpackBytes(WaveLayout layout, const std::uint8_t* bytes, std::size_t n,
                 std::uint8_t* samples);

// "byte", "packed-hi", "packed-lo": the names the front ends show and accept.
std::string_view LayoutName(WaveLayout layout);
// False, leaving `layout` alone, for any other text.
bool LayoutFromName(std::string_view name, WaveLayout* layout);

}  // namespace wavelode
