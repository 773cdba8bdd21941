// Splits names by hand rather than with std::filesystem: both separators
// count on every platform, so a Windows path gives the same parts in native
// tests, and the save format and the file dialog agree on the extension.
#include "base/PathParts.h"

namespace wavelode {

template <class Char>
std::basic_string<Char> FileExtension(const std::basic_string<Char>& path) {
  const Char separators[] = {Char('/'), Char('\\'), Char(0)};
  const auto nameStart = path.find_last_of(separators);
  const auto nameBegin = nameStart == std::basic_string<Char>::npos ? 0 : nameStart + 1;
  const auto dot = path.rfind(Char('.'));
  if (dot == std::basic_string<Char>::npos || dot < nameBegin) return {};
  return path.substr(dot + 1);
}

template std::string FileExtension<char>(const std::string&);
template std::wstring FileExtension<wchar_t>(const std::wstring&);

ChosenFileNames SplitChosenPath(const std::wstring& path) {
  ChosenFileNames parts;
  parts.extension = FileExtension(path);
  const std::size_t slash = path.find_last_of(L"\\/");
  parts.name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = parts.name.rfind(L'.');
  parts.title = dot == std::wstring::npos ? parts.name : parts.name.substr(0, dot);
  return parts;
}

}  // namespace wavelode
