// What the POSIX and Windows halves of the save share: the results they
// hand back and the names of their temporary files. Internal to files/.
#pragma once

#include <cstdint>
#include <string>

#include "files/SaveFile.h"

namespace wavelode {

// A failed save, its reason the system's text for `error`.
SaveResult SaveFailed(unsigned long error);
SaveResult SaveSucceeded();

// Eight hex digits that differ between attempts, processes and moments; the
// exclusive create is what makes the name safe, this only avoids collisions.
template <class Char>
std::basic_string<Char> UniqueSuffix(std::uint64_t process, int attempt);

// Temporary names tried before a save gives up.
constexpr int kTempNameAttempts = 100;

}  // namespace wavelode
