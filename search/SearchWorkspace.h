// The memory a search works in: a read window per task and a slot for each
// slice in flight. A caller that searches again and again keeps one, so that
// each search finds its memory ready instead of taking fresh pages from the
// system, which costs a fault per page (milliseconds per search on a
// virtual machine).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/ByteScan.h"
#include "search/RangeScan.h"
#include "search/WaveLayout.h"

namespace wavelode {

// One slice's findings, and which slice they are.
struct alignas(64) SliceSlot {
  RangeFindings findings;
  // The slice whose findings these are, once they are complete; -1 before.
  std::atomic<std::int64_t> finished{-1};
  // The findings hold much memory: it is handed back once they are merged.
  bool heavy = false;
};

// One search at a time may use a workspace.
class SearchWorkspace {
 public:
  SearchWorkspace();
  ~SearchWorkspace();
  SearchWorkspace(const SearchWorkspace&) = delete;
  SearchWorkspace& operator=(const SearchWorkspace&) = delete;

  // Readies `tasks` scanners of `layout` reading `windowOffsets` at a time
  // with vector units up to `widestUnit`, and `slots` empty slots with room
  // for `accepts` findings and `rawBytes` of their bytes each. Everything is
  // taken on the calling thread: what another thread allocates comes from
  // that thread's own heap, which hands it back to the system as soon as it
  // is freed.
  void Prepare(int tasks, int slots, std::int64_t windowOffsets, VectorUnit widestUnit,
               WaveLayout layout, std::int64_t accepts, std::int64_t rawBytes);

  RangeScanner& Scanner(int task) { return *scanners_[static_cast<std::size_t>(task)]; }
  SliceSlot& Slot(std::int64_t slice) {
    return slots_[static_cast<std::size_t>(slice % slotCount_)];
  }

 private:
  std::vector<std::unique_ptr<RangeScanner>> scanners_;
  std::int64_t windowOffsets_ = 0;
  VectorUnit widestUnit_ = VectorUnit::kNone;
  WaveLayout layout_ = WaveLayout::kByte;
  std::unique_ptr<SliceSlot[]> slots_;
  int slotCapacity_ = 0;
  int slotCount_ = 0;  // in use by the walk being prepared
};

}  // namespace wavelode
