// Why a source is not searched when it is too large, in the words that the
// file code hands back and the command line prints.
#pragma once

#include <string>

namespace wavelode {

// "too large: a source must be smaller than 2 GiB (2147483648 bytes)"
std::string SourceTooLargeText();

}  // namespace wavelode
