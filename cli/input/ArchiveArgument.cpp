// The argument form is split on the platform's own string type, so a
// Windows argument's UTF-16 never goes through a lossy conversion.
#include "cli/input/ArchiveArgument.h"

#include <system_error>

#include "base/Utf8Text.h"
#include "cli/input/InputWalk.h"

namespace wavelode {
namespace {

using NativeString = std::filesystem::path::string_type;
using NativeChar = NativeString::value_type;

constexpr NativeChar kSeparator = ':';
constexpr NativeChar kEscape = '\\';

bool IsSeparatorAt(const NativeString& text, std::size_t at) {
  return text[at] == kSeparator && (at == 0 || text[at - 1] != kEscape);
}

// The names of a member part, "\:" unescaped.
MemberPath SplitMember(const NativeString& text) {
  MemberPath names;
  NativeString name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == kSeparator) {
      continue;  // the colon that follows is part of the name
    }
    if (IsSeparatorAt(text, i)) {
      names.push_back(PathForDisplay(std::filesystem::path(name)));
      name.clear();
      continue;
    }
    name += text[i];
  }
  names.push_back(PathForDisplay(std::filesystem::path(name)));
  return names;
}

}  // namespace

std::optional<ArchiveArgument> SplitArchiveArgument(const std::filesystem::path& argument) {
  if (IsStandardInput(argument)) return std::nullopt;
  std::error_code error;
  if (std::filesystem::exists(argument, error)) return std::nullopt;
  const NativeString& text = argument.native();
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsSeparatorAt(text, at)) continue;
    const std::filesystem::path archive(text.substr(0, at));
    if (!std::filesystem::is_regular_file(archive, error)) continue;
    return ArchiveArgument{archive, SplitMember(text.substr(at + 1))};
  }
  return std::nullopt;
}

std::string MemberArgument(const MemberPath& member) {
  std::string text;
  for (std::size_t i = 0; i < member.size(); ++i) {
    if (i > 0) text += ':';
    for (char c : member[i]) {
      if (c == ':') text += '\\';
      text += c;
    }
  }
  return text;
}

std::filesystem::path MemberFileName(const MemberPath& member) {
  if (member.empty()) return {};
  return std::filesystem::u8path(member.back()).filename();
}

}  // namespace wavelode
