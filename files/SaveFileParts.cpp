// The save's results, reasons and file names, alike on every platform.
#include "files/SaveFileParts.h"

#include <chrono>

#include "files/SystemErrorText.h"

namespace wavelode {

// Builds the failure results and messages of a save, and makes and parses the names of the files
// it puts beside a target. Temporary and backup names share one builder, while lock and journal
// names are put together separately; both paths cut the target's name with the same helper so that
// the whole fits the limit. TempNameProcess reads back the layout that TempName writes, so the two
// must change together. Nothing is kept between calls, and only the clock makes repeated calls
// with equal arguments differ.
FileResult SaveFailed(unsigned long error) {
  return SaveFailed(SystemErrorText(error));
}

FileResult SaveFailed(const std::string& reason) {
  return FileFailed(FileError::kCannotWrite, reason);
}

std::string NotARegularFileText(const std::string& kind) {
  return "it is " + kind + ", not a regular file; nothing was written";
}

std::string NoTempFileText(const std::string& folder, const std::string& why) {
  return "cannot create a temporary file in the folder " + folder + ": " + why +
         "; nothing was written";
}

std::string LeftAsItWasText(const std::string& why) {
  return why + "; the file was left as it was";
}

std::string OldContentsKeptText(const std::string& why, const std::string& backup) {
  return why + "; the file is damaged, its old contents are kept in " + backup;
}

// For "aux .txt" the stem is "aux ", then "aux", then "AUX", which is returned.
std::wstring ReservedDeviceName(const std::wstring& name) {
  // The part before the first dot, without trailing spaces, decides.
  std::wstring stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  for (wchar_t& c : stem) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : kDevices) {
    if (stem == device) return stem;
  }
  // The length test comes first, so stem[3] exists. "COM1" matches, while "COM0" and "COM10" count
  // as ordinary names.
  const bool port = stem.size() == 4 &&
                    (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
                    stem[3] >= L'1' && stem[3] <= L'9';
  return port ? stem : std::wstring();
}

namespace {

// Casts char by char without decoding, so it suits only ASCII text such as the endings and decimal
// numbers.
template <class Char>
std::basic_string<Char> Widen(const char* text) {
  std::basic_string<Char> out;
  for (; *text != '\0'; ++text) out += static_cast<Char>(*text);
  return out;
}

// Eight hex digits that differ between attempts, processes and moments.
template <class Char>
std::basic_string<Char> UniqueDigits(std::uint64_t process, int attempt) {
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (process << 32) ^ static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u;
  // Only the low 32 bits are printed, and the process number sits in the high half; this mixing
  // carries it down into the digits.
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  std::basic_string<Char> digits;
  for (int i = 0; i < 8; ++i) digits += static_cast<Char>("0123456789abcdef"[(x >> (4 * i)) & 0xF]);
  return digits;
}

// The first `length` code units of `name`, or fewer, so that no character is
// split: no UTF-8 sequence (char) and no surrogate pair (wchar_t).
template <class Char>
std::basic_string<Char> CutName(const std::basic_string<Char>& name, std::size_t length) {
  if (name.size() <= length) return name;
  // A plain char may be signed, so the byte 0xC3 could widen to 0xFFFFFFC3; the mask brings back
  // 0xC3.
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(name[i]) & (sizeof(Char) == 1 ? 0xFF : 0xFFFF);
  };
  // Looks at the first unit to be dropped and steps back while it continues a character. With the
  // bytes 61 C3 A9 and length 2, A9 is a continuation, so length becomes 1; C3 starts a character,
  // and 61 alone is kept.
  while (length > 0) {
    const std::uint32_t next = unit(length);
    const bool splits =
        sizeof(Char) == 1 ? (next & 0xC0) == 0x80 : next >= 0xDC00 && next <= 0xDFFF;
    if (!splits) break;
    --length;
  }
  return name.substr(0, length);
}

template <class Char>
std::basic_string<Char> NameWithSuffix(const std::basic_string<Char>& prefix,
                                       const std::basic_string<Char>& target, std::uint64_t process,
                                       int attempt, const char* ending) {
  // Built before the cut because its length sets the room left. Process 4242 gives 1 + 4 + 1 + 8 +
  // 13 = 27 units for a temporary name, leaving 255 - 1 - 27 = 227 for the target's name.
  const std::basic_string<Char> suffix =
      Widen<Char>(".") + Widen<Char>(std::to_string(process).c_str()) + Widen<Char>("-") +
      UniqueDigits<Char>(process, attempt) + Widen<Char>(ending);
  return prefix + CutName(target, kNameLimit - prefix.size() - suffix.size()) + suffix;
}

}  // namespace

template <class Char>
std::basic_string<Char> TempName(const std::basic_string<Char>& target, std::uint64_t process,
                                 int attempt) {
  return NameWithSuffix(Widen<Char>("."), target, process, attempt, ".wavelode-tmp");
}

// The ending alone keeps TempNameProcess from accepting a backup name, since a hidden target's
// backup starts with a dot too.
template <class Char>
std::basic_string<Char> BackupName(const std::basic_string<Char>& target, std::uint64_t process,
                                   int attempt) {
  return NameWithSuffix(std::basic_string<Char>(), target, process, attempt, ".wavelode-old");
}

template <class Char>
std::basic_string<Char> SetFileName(const std::basic_string<Char>& target, const char* ending) {
  // Cut alike whatever the ending, so that a journal's name gives its lock's.
  const std::size_t longest = std::char_traits<char>::length(kJournalEnding);
  // At most 255 - 1 - 17 = 237 units of the target's name remain. An ending longer than
  // kJournalEnding could push the result past the limit.
  return Widen<Char>(".") + CutName(target, kNameLimit - 1 - longest) + Widen<Char>(ending);
}

template <class Char>
std::optional<std::uint64_t> TempNameProcess(const std::basic_string<Char>& name) {
  const std::basic_string<Char> ending = Widen<Char>(".wavelode-tmp");
  // "." + at least nothing + "." + digits + "-" + 8 hex + ending
  if (name.size() < 1 + 1 + 1 + 1 + 8 + ending.size() || name[0] != Char('.') ||
      name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
    return std::nullopt;
  }
  // Parsed from the back, because the target's name may itself hold dots, dashes and digits.
  std::size_t i = name.size() - ending.size();
  for (int k = 0; k < 8; ++k) {
    const Char c = name[--i];
    if (!((c >= Char('0') && c <= Char('9')) || (c >= Char('a') && c <= Char('f'))))
      return std::nullopt;
  }
  if (name[--i] != Char('-')) return std::nullopt;
  std::uint64_t process = 0;
  std::uint64_t scale = 1;
  std::size_t digits = 0;
  // Digits arrive lowest first, so 4242 adds 2, 40, 200 and 4000. The cap of 19 keeps both the sum
  // and the scale within 64 bits; a twentieth digit then fails the dot test below.
  while (i > 1 && name[i - 1] >= Char('0') && name[i - 1] <= Char('9') && digits < 19) {
    process += static_cast<std::uint64_t>(name[--i] - Char('0')) * scale;
    scale *= 10;
    ++digits;
  }
  if (digits == 0 || name[i - 1] != Char('.')) return std::nullopt;
  return process;
}

// The template bodies are visible only here, so another character type needs its own instantiation
// in this list to link.
template std::string TempName<char>(const std::string&, std::uint64_t, int);
template std::wstring TempName<wchar_t>(const std::wstring&, std::uint64_t, int);
template std::string BackupName<char>(const std::string&, std::uint64_t, int);
template std::wstring BackupName<wchar_t>(const std::wstring&, std::uint64_t, int);
template std::string SetFileName<char>(const std::string&, const char*);
template std::wstring SetFileName<wchar_t>(const std::wstring&, const char*);
template std::optional<std::uint64_t> TempNameProcess<char>(const std::string&);
template std::optional<std::uint64_t> TempNameProcess<wchar_t>(const std::wstring&);

}  // namespace wavelode
