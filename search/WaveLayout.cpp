// Unpacking of the packed layouts into one sample per byte.
#include "search/WaveLayout.h"

#include <cstring>

#include "search/VectorTarget.h"
#include "search/WaveBlock.h"

namespace wavelode {

// Turns stored wave samples into one sample per byte and maps layouts to and from their text
// names. Unpacking a block takes the byte count from the layout and runs the general unpacker,
// which copies plain bytes and splits packed ones. No state is kept between calls.
int LayoutBlockBytes(WaveLayout layout) {
  return layout == WaveLayout::kByte ? kBlockSize : kBlockSize / 2;
}

// The output needs room for 2n samples when packed, and must not overlap the input.
void UnpackBytes(WaveLayout layout, const std::uint8_t* bytes, std::size_t n,
                 std::uint8_t* samples) {
  if (layout == WaveLayout::kByte) {
    std::memcpy(samples, bytes, n);
    return;
  }
  const bool highFirst = layout == WaveLayout::kPackedHighFirst;
  std::size_t k = 0;
#if defined(__SSE2__)
  // 16 bytes into 32 samples a step: the two nibbles of each byte side by
  // side, then interleaved in the layout's order.
  const __m128i low4 = _mm_set1_epi8(0x0F);
  // k never passes n, so the unsigned difference cannot wrap.
  for (; n - k >= 16; k += 16) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
    // SSE2 has no byte shift; the mask drops bits shifted in from the neighbouring byte.
    const __m128i high = _mm_and_si128(_mm_srli_epi16(in, 4), low4);
    const __m128i low = _mm_and_si128(in, low4);
    const __m128i first = highFirst ? high : low;
    const __m128i second = highFirst ? low : high;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + 2 * k), _mm_unpacklo_epi8(first, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + 2 * k + 16),
                     _mm_unpackhi_epi8(first, second));
  }
#endif
  // Takes the bytes left over, or all without SSE2: 0x3A gives 3, 10 high first, else 10, 3.
  for (; k < n; ++k) {
    const auto high = static_cast<std::uint8_t>(bytes[k] >> 4);
    const auto low = static_cast<std::uint8_t>(bytes[k] & 0x0F);
    samples[2 * k] = highFirst ? high : low;
    samples[2 * k + 1] = highFirst ? low : high;
  }
}

void UnpackBlock(WaveLayout layout, const std::uint8_t* bytes, std::uint8_t* samples) {
  UnpackBytes(layout, bytes, static_cast<std::size_t>(LayoutBlockBytes(layout)), samples);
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
  // Comparing against LayoutName keeps both directions in step; a new layout must join this list.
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
