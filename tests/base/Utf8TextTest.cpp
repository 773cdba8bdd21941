// Text conversions: ill-formed UTF-8 repaired, UTF-16 converted, file names
// shown as given.
#include "base/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>

namespace wavelode::test {
namespace {

// Checks the text conversions by tables of input and exact output bytes: repair of ill-formed
// UTF-8, UTF-16 to UTF-8, display of path names and escaping for a terminal. The first two put
// this constant, U+FFFD in UTF-8, where input cannot be decoded, while the last two keep or spell
// out the bytes instead.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8Text, ValidUtf8KeepsWellFormedTextAndReplacesEveryStrayByte) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  // One replacement stands for each bad byte, not for each bad sequence: the three bytes E0 80 AF
  // give three. Literals are split where the next letter is a hex digit and would be read into the
  // escape.
  const Case cases[] = {
      {"ASCII", "rom.bin", "rom.bin"},
      {"two, three and four bytes", "\xC3\xA9 \xE6\xB3\xA2 \xF0\x9F\x98\x80",
       "\xC3\xA9 \xE6\xB3\xA2 \xF0\x9F\x98\x80"},
      {"Latin-1 byte",
       "a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"stray continuation", "\x80", kFffd},
      {"overlong slash", "\xC0\xAF", kFffd + kFffd},
      {"overlong three-byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"cut short at the end", "x\xE6\xB3", "x" + kFffd + kFffd},
      {"cut short before ASCII",
       "\xE6"
       "a",
       kFffd + "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidUtf8(c.in), c.out);
  }
}

TEST(Utf8Text, Utf8FromUtf16JoinsPairsAndReplacesLoneSurrogates) {
  struct Case {
    const char* name;
    std::wstring in;
    std::string out;
  };
  const Case cases[] = {
      {"empty", L"", ""},
      {"ASCII", L"rom.bin", "rom.bin"},
      {"two and three bytes", L"\u00E9\u6CE2", "\xC3\xA9\xE6\xB3\xA2"},
      {"highest one-unit character", L"\uFFFD", kFffd},
      {"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::wstring{wchar_t(0xD83D), L'a'}, kFffd + "a"},
      {"lone high surrogate at the end", std::wstring{L'a', wchar_t(0xDBFF)}, "a" + kFffd},
      {"lone low surrogate", std::wstring{wchar_t(0xDC00), L'a'}, kFffd + "a"},
      {"pair in the wrong order", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, kFffd + kFffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8FromUtf16(c.in), c.out);
  }
}

TEST(Utf8Text, PathForDisplayKeepsTheNameAsGiven) {
  // Where paths hold wide characters the byte names below do not apply, so the test is skipped
  // there and not passed unseen.
  if (!std::is_same_v<std::filesystem::path::value_type, char>) {
    GTEST_SKIP() << "names are UTF-16 here: Utf8FromUtf16 shows them";
  }
  // A POSIX name is bytes: shown unchanged, even when it is not UTF-8.
  EXPECT_EQ(PathForDisplay(std::filesystem::path("dir/\xE6\xB3\xA2.bin")), "dir/\xE6\xB3\xA2.bin");
  EXPECT_EQ(PathForDisplay(std::filesystem::path("a\xFF.bin")), "a\xFF.bin");
}

TEST(Utf8Text, TerminalSafeEscapesWhatATerminalWouldObey) {
  // A backslash is doubled only where it could be taken for the start of an escape, so a newline
  // and a typed backslash with n stay distinct. Cases that leave out the last field get kDoubled.
  // The NUL case gives its length, 4, since the text would otherwise end at the NUL.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
    Backslash backslash = Backslash::kDoubled;
  } cases[] = {
      {"plain", "rom.bin", "rom.bin"},
      {"backslash before an escape's letter doubled", "a\\n\\r\\t\\x\\u.bin",
       "a\\\\n\\\\r\\\\t\\\\x\\\\u.bin"},
      {"backslash before a backslash doubled", "a\\\\n", "a\\\\\\\\n"},
      {"backslash before other characters and at the end kept", "a\\:b \\d\\", "a\\:b \\d\\"},
      {"backslash before a byte shown escaped doubled", "a\\\x1B\\\xFF\\\xC2\x9B",
       "a\\\\\\x1B\\\\\\xFF\\\\\\u009B"},
      {"backslashes kept where they separate folders", "C:\\dumps\\my rom.bin",
       "C:\\dumps\\my rom.bin", Backslash::kKept},
      {"a newline kept apart from a backslash and n", "a\\\nb", "a\\\\\\nb"},
      {"non-ASCII kept", "\xE6\xB3\xA2\xE5\xBD\xA2.bin", "\xE6\xB3\xA2\xE5\xBD\xA2.bin"},
      {"newline", "a\nb.bin", "a\\nb.bin"},
      {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
      {"escape sequence", "\x1B[2Jx", "\\x1B[2Jx"},
      {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
      {"C1 control as UTF-8",
       "a\xC2\x9B"
       "2J",
       "a\\u009B2J"},
      {"first character after C1 kept", "\xC2\xA0", "\xC2\xA0"},
      {"stray bytes", "a\xFF\x9B.bin", "a\\xFF\\x9B.bin"},
      {"truncated sequence", "a\xE6\xB3", "a\\xE6\\xB3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerminalSafe(c.text, c.backslash), c.shown);
  }
}

}  // namespace
}  // namespace wavelode::test
