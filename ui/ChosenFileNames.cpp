// Splits a chosen path the way the window names its parts; the extension
// comes from the same helper that picks the save format, so both agree.
#include "ui/ChosenFileNames.h"

#include "export/SaveFormat.h"

namespace wavelode {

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
