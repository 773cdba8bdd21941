// Picks the file kind from the name the user typed; the extension is split
// as the file dialog splits it, so both agree on every platform.
#include "export/SaveFormat.h"

#include "base/PathParts.h"

namespace wavelode {

template <class Char>
SaveFormat SaveFormatForPath(const std::basic_string<Char>& path) {
  // Case-sensitive on purpose: only the exact lower-case extension selects
  // the bank, so "wave.FXB" gets the dump.
  const Char bank[] = {Char('f'), Char('x'), Char('b'), Char(0)};
  return FileExtension(path) == bank ? SaveFormat::kBank : SaveFormat::kDump;
}

template SaveFormat SaveFormatForPath<char>(const std::string&);
template SaveFormat SaveFormatForPath<wchar_t>(const std::wstring&);

}  // namespace wavelode
