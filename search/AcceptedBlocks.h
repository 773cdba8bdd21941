// Every accepted block of a source, in offset order: the same block tests and
// index as the window's search, at every offset, with no stop at a table's
// capacity. The sink decides what to keep.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "search/ByteSource.h"
#include "search/SearchWorkspace.h"
#include "search/TaskRunner.h"
#include "search/WaveLayout.h"
#include "search/WaveSearch.h"

namespace wavelode {

// One block that passed the nibble and crossing tests and scored kAcceptScore
// or more. `samples` are the 256 unpacked samples, valid during the call only.
struct AcceptedBlock {
  std::int64_t position;  // byte offset of the block's first byte
  std::int32_t score;
  const std::uint8_t* samples;
};

class AcceptedBlockSink {
 public:
  virtual ~AcceptedBlockSink() = default;
  // Called with strictly increasing positions, on the walk's calling thread.
  virtual void Accept(const AcceptedBlock& block) = 0;
  // How many more blocks the sink takes: the walk stops on the block that
  // brings this to 0, and no block after it is probed. Asked before the walk
  // and after every block handed over.
  virtual std::int64_t Room() const { return std::numeric_limits<std::int64_t>::max(); }
};

// Told how far the reading has got, so a front end can show progress on any
// data, wave-like or not.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  // Bytes of the source read so far (from its start); never decreases.
  virtual void BytesRead(std::int64_t bytes) = 0;
};

// The walk's positions told as bytes read: the walk shows the offsets it has
// reached, on the calling thread, and bytes read never go back.
class PositionsAsBytesRead : public SearchProgress {
 public:
  explicit PositionsAsBytesRead(ReadProgress* progress) : progress_(progress) {}
  void ShowPosition(std::int32_t position) override {
    if (progress_ && position > furthest_) {
      furthest_ = position;
      progress_->BytesRead(position);
    }
  }

 private:
  ReadProgress* progress_;
  std::int64_t furthest_ = 0;
};

// The walk's options for a sink that may take every block: slices small
// enough that one in which every offset is accepted holds little, one task
// (on the calling thread) unless `runner` has more workers, and `workspace`
// (may be null) kept from earlier walks.
SearchOptions EveryBlockOptions(TaskRunner* runner = nullptr, SearchWorkspace* workspace = nullptr);

// Walks `source` from offset 0 to the last offset at which a whole block of
// `layout` fits in its measured size (offset 0 always; or until a read comes
// back short, or the sink has no room left) and hands every accepted block to
// `sink`. The caller refuses sources of kMaxSourceSize bytes or more.
// `progress` may be null; it is told on this thread only. Returns the
// source's ReadError() when a read failed (the walk stopped there), empty
// when the data simply ended.
// `options` say how (slices, threads, vector units, workspace); with more
// than one worker, ReadAt of the source is called from several threads at
// once. With one task, reads move forward only, each starting at most a page
// and a block before where the last one ended, so a stream's window serves them.
std::string VisitAcceptedBlocks(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink,
                                ReadProgress* progress,
                                const SearchOptions& options = EveryBlockOptions());

}  // namespace wavelode
