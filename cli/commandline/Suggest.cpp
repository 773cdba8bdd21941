// Optimal string alignment distance, small inputs only (command and option names).
#include "cli/commandline/Suggest.h"

#include <algorithm>

namespace wavelode {
namespace {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // rows[i % 3][j]: distance of a's first i characters to b's first j.
  std::vector<std::vector<std::size_t>> rows(3, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t j = 0; j <= b.size(); ++j) rows[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    auto& row = rows[i % 3];
    const auto& above = rows[(i - 1) % 3];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], rows[(i - 2) % 3][j - 2] + 1);
      }
    }
  }
  return rows[a.size() % 3][b.size()];
}

}  // namespace

std::string ClosestName(std::string_view typed, const std::vector<std::string_view>& known) {
  std::string_view best;
  std::size_t bestDistance = 3;
  for (std::string_view name : known) {
    const std::size_t distance = EditDistance(typed, name);
    if (distance < bestDistance && 2 * distance < typed.size()) {
      best = name;
      bestDistance = distance;
    }
  }
  return std::string(best);
}

}  // namespace wavelode
