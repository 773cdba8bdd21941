// Ranked candidate table: clearing, storing and the sorted, order-keeping insertion.
#include "search/CandidateTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace wavelode {

void ClearCandidates(CandidateTable& table, int from) {
  for (int i = std::max(from, 0); i < kCandidateCapacity; ++i) {
    Candidate& entry = table.entries[i];
    entry.position = 0;
    entry.score = 0;
    entry.samples.fill(0);
  }
}

void StoreCandidate(CandidateTable& table, int i, std::int32_t position, std::int32_t score,
                    const std::uint8_t* block) {
  Candidate& entry = table.entries[i];
  entry.position = position;
  entry.score = score;
  std::memcpy(entry.samples.data(), block, kBlockSize);
}

void ShiftCandidatesDown(CandidateTable& table, int i) {
  // On a full table the last entry has nowhere to go and drops off: nothing
  // is ever written past the table's end.
  const int end = table.count < kCandidateCapacity ? table.count : kCandidateCapacity - 1;
  for (int k = end; k > i; --k) table.entries[k] = table.entries[k - 1];
}

void InsertCandidate(CandidateTable& table, std::int32_t position, std::int32_t score,
                     const std::uint8_t* block) {
  // Strictly lower, so a later block with an equal score goes behind the
  // earlier ones: equal scores stay in offset order.
  for (int i = 0; i < table.count; ++i) {
    if (table.entries[i].score < score) {
      ShiftCandidatesDown(table, i);
      StoreCandidate(table, i, position, score, block);
      return;
    }
  }
  if (table.count < kCandidateCapacity) StoreCandidate(table, table.count, position, score, block);
}

namespace {

// Scores that span fewer values than this are ordered by counting: accepted
// blocks score from 200 to a few hundred, and a count per value is cheaper
// than comparing thousands of entries.
constexpr std::int64_t kCountedScoreSpan = 1024;

// from[k]: the index whose record belongs at k, by score, highest first.
// Stable, so equal scores keep index order.
void OrderByScore(const CandidateTable& table, int count, std::int16_t* from) {
  if (count == 0) return;
  std::int32_t lowest = table.entries[0].score;
  std::int32_t highest = lowest;
  for (int k = 1; k < count; ++k) {
    lowest = std::min(lowest, table.entries[k].score);
    highest = std::max(highest, table.entries[k].score);
  }
  if (std::int64_t{highest} - lowest < kCountedScoreSpan) {
    // next[r]: where the next entry r places below the highest score goes.
    std::int16_t next[kCountedScoreSpan] = {};
    for (int k = 0; k < count; ++k) ++next[highest - table.entries[k].score];
    std::int16_t place = 0;
    for (std::int16_t& slot : next) {
      const std::int16_t entries = slot;
      slot = place;
      place = static_cast<std::int16_t>(place + entries);
    }
    for (int k = 0; k < count; ++k)
      from[next[highest - table.entries[k].score]++] = static_cast<std::int16_t>(k);
    return;
  }
  for (int k = 0; k < count; ++k) from[k] = static_cast<std::int16_t>(k);
  std::stable_sort(from, from + count, [&](std::int16_t a, std::int16_t b) {
    return table.entries[a].score > table.entries[b].score;
  });
}

}  // namespace

void RankCandidates(CandidateTable& table) {
  const int count = std::clamp<int>(table.count, 0, kCandidateCapacity);
  std::int16_t from[kCandidateCapacity];
  OrderByScore(table, count, from);
  // Follow each cycle of the order once, holding its first record aside;
  // placed entries are marked by from[k] = k.
  for (int start = 0; start < count; ++start) {
    if (from[start] == start) continue;
    const Candidate held = table.entries[start];
    int k = start;
    while (from[k] != start) {
      const int next = from[k];
      table.entries[k] = table.entries[next];
      from[k] = static_cast<std::int16_t>(k);
      k = next;
    }
    table.entries[k] = held;
    from[k] = static_cast<std::int16_t>(k);
  }
}

}  // namespace wavelode
