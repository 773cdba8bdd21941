// The names of sets saved into a folder, one per suffix; a name the file
// system would find too long loses the end of the source's name, never the
// offset or an extension.
#include "cli/commands/SaveNames.h"

#include <algorithm>

#include "cli/input/InputWalk.h"
#include "cli/reports/TextReport.h"

namespace wavelode {
namespace {

using NativeString = std::filesystem::path::string_type;

// Where most file systems stop a name (bytes, or UTF-16 units on Windows).
constexpr std::size_t kUsualNameLimit = 255;
// The longest extension of the source's name kept when it is shortened.
constexpr std::size_t kLongestKeptExtension = 16;

// True when a name may be cut before unit `at`: not inside a UTF-8
// sequence or a UTF-16 surrogate pair.
bool CutsCleanly(const NativeString& text, std::size_t at) {
  if (at == 0 || at >= text.size()) return true;
  const auto unit = static_cast<std::uint32_t>(text[at]);
  if constexpr (sizeof(NativeString::value_type) == 1) {
    return (unit & 0xC0) != 0x80;
  } else {
    return unit < 0xDC00 || unit > 0xDFFF;
  }
}

// `base` cut to at most `room` units, its extension kept, "~" where the
// cut is; `base` itself when it fits.
NativeString Shortened(const NativeString& base, std::size_t room) {
  if (base.size() <= room) return base;
  const std::size_t dot = base.find_last_of('.');
  NativeString extension;
  if (dot != NativeString::npos && dot > 0 && base.size() - dot <= kLongestKeptExtension)
    extension = base.substr(dot);
  const std::size_t marks = extension.size() + 1;  // "~" and the extension
  std::size_t keep = room > marks ? room - marks : 0;
  keep = std::min(keep, base.size() - extension.size());
  while (!CutsCleanly(base, keep)) --keep;
  return base.substr(0, keep) + NativeString(1, '~') + extension;
}

}  // namespace

std::filesystem::path SaveName(const std::filesystem::path& directory,
                               const std::filesystem::path& source, std::int64_t offset, bool bank,
                               int suffix) {
  const NativeString base = IsStandardInput(source) ? NativeString({'s', 't', 'd', 'i', 'n'})
                                                    : source.filename().native();
  // ASCII only is appended, so the name keeps the platform's own form.
  std::string tail = "-" + HexOffset(offset);
  if (suffix > 1) tail += "-" + std::to_string(suffix);
  tail += bank ? ".fxb" : ".dat";
  const NativeString ownTail(tail.begin(), tail.end());
  const std::size_t room = kUsualNameLimit > ownTail.size() ? kUsualNameLimit - ownTail.size() : 0;
  return directory / (Shortened(base, room) + ownTail);
}

}  // namespace wavelode
