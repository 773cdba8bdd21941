// The operating system's own wording of an error code, as UTF-8, for the
// reasons that file operations hand back to the front ends.
#pragma once

#include <string>

namespace wavelode {

// `code` is an errno value on POSIX and a GetLastError() value on Windows.
// Never empty: an unknown code still gives a text naming its number.
std::string SystemErrorText(unsigned long code);

}  // namespace wavelode
