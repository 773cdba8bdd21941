// The parts of a path chosen in the open or save dialog that the window
// keeps: extension, name and title.
#pragma once

#include <string>

namespace wavelode {

struct ChosenFileNames {
  std::wstring extension;  // after the last dot of the name, no dot; empty without one
  std::wstring name;       // after the last '\\' or '/'
  std::wstring title;      // the name without its last extension and that dot
};

// C:\x\rom.bin gives "bin", "rom.bin", "rom"; a.b.c gives "c", "a.b.c",
// "a.b"; a name without a dot gives an empty extension and title == name.
ChosenFileNames SplitChosenPath(const std::wstring& path);

}  // namespace wavelode
