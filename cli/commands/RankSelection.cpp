// Rank checks, shared by every command that saves or shows listed sets.
#include "cli/commands/RankSelection.h"

namespace wavelode {

RankPick PickRanks(const std::vector<int>& asked, bool all, std::size_t listed,
                   const std::string& sourceName) {
  RankPick pick;
  // Tested before the ranks, so asking for rank 5 of an empty listing reports no sets, not a rank
  // out of range.
  if (listed == 0) {
    pick.noneListed = true;
    return pick;
  }
  if (all) {
    for (std::size_t rank = 1; rank <= listed; ++rank) pick.ranks.push_back(static_cast<int>(rank));
    return pick;
  }
  // Order and duplicates are kept as asked.
  pick.ranks = asked.empty() ? std::vector<int>{1} : asked;
  for (int rank : pick.ranks) {
    if (static_cast<std::size_t>(rank) > listed) {
      pick.error = "rank " + std::to_string(rank) + " out of range: " + sourceName + " has " +
                   std::to_string(listed) + (listed == 1 ? " candidate" : " candidates");
      // One bad rank drops them all: ranks 1 and 7 of five sets act on neither.
      pick.ranks.clear();
      return pick;
    }
  }
  return pick;
}

}  // namespace wavelode
