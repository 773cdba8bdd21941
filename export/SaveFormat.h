// Which file a save produces: the bank for the extension "fxb" exactly
// (lower case), the dump for any other extension or none.
#pragma once

#include <string>

namespace wavelode {

enum class SaveFormat { kBank, kDump };

// The text after the last dot of the file name (the part after the last
// '/' or '\\'), empty when the name has no dot. "a.b.c" gives "c".
template <class Char>
std::basic_string<Char> FileExtension(const std::basic_string<Char>& path);

template <class Char>
SaveFormat SaveFormatForPath(const std::basic_string<Char>& path);

}  // namespace wavelode
