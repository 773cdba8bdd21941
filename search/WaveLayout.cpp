// Unpacking of the packed layouts into the one-sample-per-byte block.
#include "search/WaveLayout.h"

#include <cstring>

#include "search/WaveBlock.h"

namespace wavelode {

int LayoutBlockBytes(WaveLayout layout) {
  return layout == WaveLayout::kByte ? kBlockSize : kBlockSize / 2;
}

void UnpackBlock(WaveLayout layout, const std::uint8_t* bytes, std::uint8_t* samples) {
  switch (layout) {
    case WaveLayout::kByte:
      std::memcpy(samples, bytes, kBlockSize);
      return;
    case WaveLayout::kPackedHighFirst:
      for (int k = 0; k < kBlockSize / 2; ++k) {
        samples[2 * k] = static_cast<std::uint8_t>(bytes[k] >> 4);
        samples[2 * k + 1] = static_cast<std::uint8_t>(bytes[k] & 0x0F);
      }
      return;
    case WaveLayout::kPackedLowFirst:
      for (int k = 0; k < kBlockSize / 2; ++k) {
        samples[2 * k] = static_cast<std::uint8_t>(bytes[k] & 0x0F);
        samples[2 * k + 1] = static_cast<std::uint8_t>(bytes[k] >> 4);
      }
      return;
  }
}

std::string_view LayoutName(WaveLayout layout) {
  switch (layout) {
    case WaveLayout::kByte:
      return "byte";
    case WaveLayout::kPackedHighFirst:
      return "packed-hi";
    case WaveLayout::kPackedLowFirst:
      return "packed-lo";
  }
  return "byte";
}

bool LayoutFromName(std::string_view name, WaveLayout* layout) {
  for (WaveLayout candidate :
       {WaveLayout::kByte, WaveLayout::kPackedHighFirst, WaveLayout::kPackedLowFirst}) {
    if (name == LayoutName(candidate)) {
      *layout = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace wavelode
