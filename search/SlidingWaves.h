// Per-position results of the one-wave tests for a run of probe offsets,
// carried along as the probe moves one byte at a time: a histogram and a sum
// slide with the wave, so each new wave start costs a few steps, not a rescan.
#pragma once

#include <cstdint>

#include "search/WaveBlock.h"

namespace wavelode {

// How the 32 samples of one wave lie about the midline.
enum class WaveSide : std::uint8_t { kCrosses, kAllLow, kAllHigh };

// The side of the 32 nibbles at `wave`, as WaveCrossesMid sees them.
WaveSide SideOf(const std::uint8_t* wave);

// Holds side and points of the waves starting at the last kBlockSize positions
// it was asked to cover. Results depend only on the bytes at their positions;
// Forget() must be called when the bytes under positions may change (a new
// read window) or a new source starts.
class SlidingWaves {
 public:
  void Forget() { valid_ = false; }

  // Makes side and points available for the wave starts p .. p + 224, the
  // eight waves of every block from p on that shares waves with p. `block` is
  // the source's 256 bytes at p, all nibbles. Cheapest when p is at most one
  // past the previous call's p.
  void Cover(std::int64_t p, const std::uint8_t* block);

  WaveSide Side(std::int64_t x) const { return side_[Slot(x)]; }
  // WavePoints of the wave at x when it crosses, else kNotCrossing: the sum
  // over a block's eight waves then tells both tests at once.
  std::int32_t Points(std::int64_t x) const { return points_[Slot(x)]; }
  static constexpr std::int32_t kNotCrossing = -4096;
  // Eight crossing waves sum to more than this, any other eight to this or less.
  static constexpr std::int32_t kSomeWaveNotCrossing = kNotCrossing + 7 * 100;

 private:
  static constexpr int kSlots = kBlockSize;
  static int Slot(std::int64_t x) { return static_cast<int>(x & (kSlots - 1)); }
  void StartAt(const std::uint8_t* wave);
  void Enter(std::uint8_t sample);
  void Slide(std::uint8_t leaving, std::uint8_t entering);
  void Record(std::int64_t x, const std::uint8_t* wave);

  bool valid_ = false;
  std::int64_t next_ = 0;  // first wave start not yet recorded; the histogram is of next_ - 1
  std::uint8_t counts_[16] = {};
  int levels_ = 0;  // distinct values among the 32 samples
  int low_ = 0;     // samples 0..7
  int total_ = 0;
  WaveSide side_[kSlots] = {};
  std::int16_t points_[kSlots] = {};
};

// Point symmetry of one wave alone (part of WavePoints); vector code where
// the target has SSE2. plain:: is the loop over the 16 pairs.
std::int32_t SymmetryPoints(const std::uint8_t* wave);
namespace plain {
std::int32_t SymmetryPoints(const std::uint8_t* wave);
}

}  // namespace wavelode
