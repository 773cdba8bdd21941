// UTF-8 checking and UTF-16 conversion for file names, done by hand so that
// ill-formed names are repaired instead of throwing.
#include "base/Utf8Text.h"

#include <cstdint>

namespace wavelode {
namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Length of the well-formed sequence starting at text[i], or 0 if the byte
// there does not start one (Unicode's table of well-formed byte sequences).
std::size_t WellFormedLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// "\\" + prefix + the two hex digits of `value`.
void AppendEscape(const char* prefix, std::uint8_t value, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '\\';
  out += prefix;
  out += kHex[value >> 4];
  out += kHex[value & 0xF];
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = WellFormedLength(text, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

namespace {

// Whether what follows a backslash could be read as part of an escape:
// the letters of the escapes, a backslash, or a byte that may itself become
// an escape. Only then is the backslash doubled, so that "\\n" in a name
// cannot be read as a newline while an archive member's "\\:" stays as typed.
bool BeginsLikeAnEscape(std::string_view rest) {
  if (rest.empty()) return false;
  const auto next = static_cast<std::uint8_t>(rest.front());
  return next < 0x20 || next >= 0x7F || rest.front() == '\\' || rest.front() == 'n' ||
         rest.front() == 'r' || rest.front() == 't' || rest.front() == 'x' || rest.front() == 'u';
}

}  // namespace

Backslash NameBackslash() {
  return std::filesystem::path::preferred_separator == '\\' ? Backslash::kKept
                                                            : Backslash::kDoubled;
}

std::string TerminalSafe(std::string_view text, Backslash backslash) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = WellFormedLength(text, i);
    if (length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0) {
      AppendEscape("u00", static_cast<std::uint8_t>(text[i + 1]), out);
    } else if (lead == '\\' && backslash == Backslash::kDoubled &&
               BeginsLikeAnEscape(text.substr(i + 1))) {
      out += "\\\\";
    } else if (length > 1 || (length == 1 && lead >= 0x20 && lead != 0x7F)) {
      out.append(text.substr(i, length));
    } else if (lead == '\n') {
      out += "\\n";
    } else if (lead == '\r') {
      out += "\\r";
    } else if (lead == '\t') {
      out += "\\t";
    } else {
      AppendEscape("x", lead, out);
    }
    i += length == 0 ? 1 : length;
  }
  return out;
}

std::string Utf8FromUtf16(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<std::uint32_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const auto next = static_cast<std::uint32_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), out);
        ++i;
        continue;
      }
    }
    if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) {
      out += kReplacement;
    } else {
      AppendUtf8(unit, out);
    }
  }
  return out;
}

namespace {

// The path's own spelling: UTF-16 names (Windows) are converted, byte names
// (POSIX) are kept as they are. Overloads rather than a platform test, so
// both spellings compile and are tested everywhere.
[[maybe_unused]] std::string NativeNameForDisplay(const std::wstring& name) {
  return Utf8FromUtf16(name);
}
[[maybe_unused]] std::string NativeNameForDisplay(const std::string& name) {
  return name;
}

}  // namespace

std::string PathForDisplay(const std::filesystem::path& path) {
  return NativeNameForDisplay(path.native());
}

}  // namespace wavelode
