// Text conversions for what the command line prints: file names as UTF-8,
// and arbitrary bytes made into valid UTF-8 for JSON.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wavelode {

// The path as the user gave it, in UTF-8. On Windows the UTF-16 name is
// converted (a lone surrogate becomes U+FFFD); elsewhere the bytes are kept
// as they are, so the result may not be valid UTF-8.
std::string PathForDisplay(const std::filesystem::path& path);

// `text` with every byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD (overlong forms, surrogates and values past U+10FFFF
// count as ill-formed).
std::string ValidUtf8(std::string_view text);

}  // namespace wavelode
