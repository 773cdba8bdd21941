// Error texts from the C library's table (POSIX half).
#include "files/SystemErrorText.h"

#include <system_error>

namespace wavelode {

std::string SystemErrorText(unsigned long code) {
  // generic_category wraps strerror without its shared static buffer.
  std::string text = std::generic_category().message(static_cast<int>(code));
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace wavelode
