// The parts of a file name that the front ends and the save format need:
// extension, name and title, the same on every platform.
#pragma once

#include <string>

namespace wavelode {

// The text after the last dot of the file name (the part after the last
// '/' or '\\'), empty when the name has no dot. "a.b.c" gives "c".
template <class Char>
std::basic_string<Char> FileExtension(const std::basic_string<Char>& path);

struct ChosenFileNames {
  std::wstring extension;  // after the last dot of the name, no dot; empty without one
  std::wstring name;       // after the last '\\' or '/'
  std::wstring title;      // the name without its last extension and that dot
};

// C:\x\rom.bin gives "bin", "rom.bin", "rom"; a.b.c gives "c", "a.b.c",
// "a.b"; a name without a dot gives an empty extension and title == name.
ChosenFileNames SplitChosenPath(const std::wstring& path);

}  // namespace wavelode
