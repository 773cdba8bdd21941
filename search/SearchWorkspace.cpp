// Scanners are kept while the window size, vector unit and layout stay the
// same; slots while there are enough of them.
#include "search/SearchWorkspace.h"

namespace wavelode {

SearchWorkspace::SearchWorkspace() = default;
SearchWorkspace::~SearchWorkspace() = default;

void SearchWorkspace::Prepare(int tasks, int slots, std::int64_t windowOffsets,
                              VectorUnit widestUnit, WaveLayout layout, std::int64_t accepts,
                              std::int64_t rawBytes) {
  if (windowOffsets != windowOffsets_ || widestUnit != widestUnit_ || layout != layout_) {
    scanners_.clear();
    windowOffsets_ = windowOffsets;
    widestUnit_ = widestUnit;
    layout_ = layout;
  }
  while (scanners_.size() < static_cast<std::size_t>(tasks))
    scanners_.push_back(std::make_unique<RangeScanner>(windowOffsets, widestUnit, layout));
  if (slots > slotCapacity_) {
    slots_.reset(new SliceSlot[static_cast<std::size_t>(slots)]);
    slotCapacity_ = slots;
  }
  // Slots are taken by slice number modulo their count: this walk's count.
  slotCount_ = slots;
  for (int k = 0; k < slots; ++k) {
    SliceSlot& slot = slots_[static_cast<std::size_t>(k)];
    slot.finished.store(-1, std::memory_order_relaxed);
    slot.heavy = false;
    slot.findings.accepted.reserve(static_cast<std::size_t>(accepts));
    slot.findings.raw.reserve(static_cast<std::size_t>(rawBytes));
  }
}

}  // namespace wavelode
