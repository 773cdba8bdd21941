// Picks the file kind from the name the user typed; both separators count on
// every platform so that a Windows path gives the same answer in native tests.
#include "export/SaveFormat.h"

namespace wavelode {

template <class Char>
std::basic_string<Char> FileExtension(const std::basic_string<Char>& path) {
  const Char separators[] = {Char('/'), Char('\\'), Char(0)};
  const auto name_start = path.find_last_of(separators);
  const auto name_begin = name_start == std::basic_string<Char>::npos ? 0 : name_start + 1;
  const auto dot = path.rfind(Char('.'));
  if (dot == std::basic_string<Char>::npos || dot < name_begin) return {};
  return path.substr(dot + 1);
}

template <class Char>
SaveFormat SaveFormatForPath(const std::basic_string<Char>& path) {
  // Case-sensitive on purpose: only the exact lower-case extension selects
  // the bank, so "wave.FXB" gets the dump.
  const Char bank[] = {Char('f'), Char('x'), Char('b'), Char(0)};
  return FileExtension(path) == bank ? SaveFormat::kBank : SaveFormat::kDump;
}

template std::string FileExtension<char>(const std::string&);
template std::wstring FileExtension<wchar_t>(const std::wstring&);
template SaveFormat SaveFormatForPath<char>(const std::string&);
template SaveFormat SaveFormatForPath<wchar_t>(const std::wstring&);

}  // namespace wavelode
