// Fixed-capacity table of accepted blocks, ranked by score, best first.
// Equal scores keep insertion order. No allocation: entries are inline.
#pragma once

#include <cstdint>

#include "search/WaveBlock.h"

namespace wavelode {

// Capacity: the search stops once this many blocks were accepted.
constexpr int kCandidateCapacity = 3000;
// After a search only this many of the best can be browsed or saved.
constexpr int kBrowsableCandidates = 99;

struct Candidate {
  std::int32_t position;  // byte offset of the block in the source
  std::int32_t score;     // its wave-likeness index
  WaveBlock samples;      // the block as read
};

struct CandidateTable {
  Candidate entries[kCandidateCapacity];
  std::int32_t count;    // entries in use; after a search, the browsable ones
  std::int32_t current;  // index of the candidate on show
};

// Zeroes position, score and samples of every entry from `from` on; leaves
// count and current.
void ClearCandidates(CandidateTable& table, int from = 0);
// entries[i] = (position, score, copy of block). Caller keeps 0 <= i < capacity.
void StoreCandidate(CandidateTable& table, int i, std::int32_t position, std::int32_t score,
                    const std::uint8_t* block);
// If count > i, moves entries i..count-1 one place down (last first) so that i is free.
void ShiftCandidatesDown(CandidateTable& table, int i);
// Sorted insertion in front of the first strictly lower score, else appended
// at count. Does not change count; the caller increments it.
void InsertCandidate(CandidateTable& table, std::int32_t position, std::int32_t score,
                     const std::uint8_t* block);

// Puts entries 0..count-1 in the order InsertCandidate would have given them
// had they been inserted one by one in index order: by score, highest first,
// equal scores in index order. Each record moves at most once, plus one move
// per cycle of the order, so a search can store blocks as they come and rank
// them at the end instead of shifting whole records on every insertion.
void RankCandidates(CandidateTable& table);

}  // namespace wavelode
