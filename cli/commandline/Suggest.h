// "Did you mean": the known name closest to a mistyped one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wavelode {

// The entry of `known` nearest to `typed` by edits (insert, delete, replace,
// swap of neighbours), when it is close enough to be a slip: at most two
// edits and fewer than half the typed length. Empty when none is.
std::string ClosestName(std::string_view typed, const std::vector<std::string_view>& known);

}  // namespace wavelode
