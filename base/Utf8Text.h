// Text conversions for what the front ends show: UTF-16 and file names as
// UTF-8, and arbitrary bytes made into valid UTF-8 for JSON.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wavelode {

// `text` read as UTF-16 code units, in UTF-8: a surrogate pair becomes one
// character, a lone surrogate U+FFFD. Where wchar_t is wider than 16 bits a
// unit past U+FFFF is taken as a character of its own (U+FFFD past U+10FFFF).
std::string Utf8FromUtf16(std::wstring_view text);

// The path as the user gave it, in UTF-8. On Windows the UTF-16 name is
// converted (a lone surrogate becomes U+FFFD); elsewhere the bytes are kept
// as they are, so the result may not be valid UTF-8.
std::string PathForDisplay(const std::filesystem::path& path);

// `text` with every byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD (overlong forms, surrogates and values past U+10FFFF
// count as ill-formed).
std::string ValidUtf8(std::string_view text);

// Whether a backslash in a name is shown doubled. Where it separates folders
// (Windows) no name holds one, nor a control character, so it is kept there.
enum class Backslash { kDoubled, kKept };
Backslash NameBackslash();

// `text` made safe to print on a terminal: control characters (C0, DEL and
// the C1 range U+0080..U+009F) and bytes that are not well-formed UTF-8
// become visible escapes, so that a file name can neither break a line of
// the report nor send the terminal a command. "\n", "\r", "\t" for the usual
// three, "\xHH" for other bytes, "\u00HH" for a C1 character, and "\\" for
// a backslash (unless kept) where what follows could be read as an escape,
// so that no two names are shown alike; everything else is kept.
std::string TerminalSafe(std::string_view text, Backslash backslash = NameBackslash());

}  // namespace wavelode
