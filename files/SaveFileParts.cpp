// The save's results and temporary-name suffixes, alike on every platform.
#include "files/SaveFileParts.h"

#include <chrono>

#include "files/SystemErrorText.h"

namespace wavelode {

SaveResult SaveFailed(unsigned long error) {
  SaveResult result;
  result.reason = SystemErrorText(error);
  return result;
}

SaveResult SaveSucceeded() {
  SaveResult result;
  result.ok = true;
  return result;
}

template <class Char>
std::basic_string<Char> UniqueSuffix(std::uint64_t process, int attempt) {
  std::uint64_t x = static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (process << 32) ^ static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  std::basic_string<Char> digits;
  for (int i = 0; i < 8; ++i) {
    digits += static_cast<Char>("0123456789abcdef"[(x >> (4 * i)) & 0xF]);
  }
  return digits;
}

template std::string UniqueSuffix<char>(std::uint64_t, int);
template std::wstring UniqueSuffix<wchar_t>(std::uint64_t, int);

}  // namespace wavelode
