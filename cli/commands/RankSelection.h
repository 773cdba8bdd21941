// Which listed sets a command that takes ranks acts on: the --rank list,
// every rank for --all, or the best one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wavelode {

struct RankPick {
  std::vector<int> ranks;   // 1-based, in the order asked; empty on error
  bool noneListed = false;  // the listing is empty (not a usage mistake: exit 1)
  std::string error;        // rank out of range: the message, naming `sourceName`
};

// `asked` empty and `all` false picks rank 1. Every rank must be listed.
RankPick PickRanks(const std::vector<int>& asked, bool all, std::size_t listed,
                   const std::string& sourceName);

}  // namespace wavelode
