// Which file a save produces: the bank for the extension "fxb" exactly
// (lower case), the dump for any other extension or none.
#pragma once

#include <string>

namespace wavelode {

enum class SaveFormat { kBank, kDump };

template <class Char>
SaveFormat SaveFormatForPath(const std::basic_string<Char>& path);

}  // namespace wavelode
