// Name claiming by exclusive creation: a race with another writer costs a
// suffix, never a file; a name the file system finds too long loses the
// middle of the source's name, never the offset or an extension.
#include "cli/SaveNames.h"

#include "cli/InputWalk.h"
#include "cli/TextReport.h"
#include "files/NewFile.h"

namespace wavelode {
namespace {

using NativeString = std::filesystem::path::string_type;

// Suffixes tried before giving up: a folder that full is a mistake.
constexpr int kMaxSuffix = 999;
// Where most file systems stop (bytes, or UTF-16 units on Windows), tried
// first when a name is too long; then shorter, for those that stop earlier.
constexpr std::size_t kUsualNameLimit = 255;
constexpr std::size_t kNameLimitStep = 32;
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

ClaimedName ClaimSaveName(const std::filesystem::path& directory,
                          const std::filesystem::path& source, std::int64_t offset, bool bank) {
  const NativeString base = IsStandardInput(source) ? NativeString({'s', 't', 'd', 'i', 'n'})
                                                    : source.filename().native();
  ClaimedName claimed;
  std::size_t limit = 0;  // 0 until a name was too long: then the most a name may have
  for (int suffix = 1; suffix <= kMaxSuffix;) {
    // ASCII only is appended, so the name keeps the platform's own form.
    std::string tail = "-" + HexOffset(offset);
    if (suffix > 1) tail += "-" + std::to_string(suffix);
    tail += bank ? ".fxb" : ".dat";
    const NativeString ownTail(tail.begin(), tail.end());
    const NativeString own =
        limit == 0 ? base : Shortened(base, limit > ownTail.size() ? limit - ownTail.size() : 0);
    const std::filesystem::path candidate = directory / (own + ownTail);
    const FileResult created = CreateNewFile(candidate);
    switch (created.error) {
      case FileError::kNone:
        claimed.path = candidate;
        return claimed;
      case FileError::kExists:
        ++suffix;
        continue;
      case FileError::kNameTooLong: {
        const std::size_t tried = own.size() + ownTail.size();
        limit = limit == 0 ? std::min(kUsualNameLimit, tried - 1)
                           : (limit > kNameLimitStep ? limit - kNameLimitStep : 0);
        // Nothing of the source's name is left to cut: the folder's path is too long.
        if (limit <= ownTail.size() + 1 || own.size() <= 1) {
          claimed.error = created.reason;
          return claimed;
        }
        continue;
      }
      default:
        claimed.error = created.reason;
        return claimed;
    }
  }
  claimed.error = "every name up to suffix " + std::to_string(kMaxSuffix) + " is taken";
  return claimed;
}

}  // namespace wavelode
