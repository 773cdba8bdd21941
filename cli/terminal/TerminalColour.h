// Whether the report on stdout may carry colour, and the escape for the
// window's bar green.
#pragma once

#include <string>

namespace wavelode {

// The escape that starts the bar colour on stdout, or an empty text when
// stdout is no terminal, NO_COLOR is set (to anything but an empty text), or
// TERM is "dumb". On Windows it also switches the console to escape sequences
// and gives an empty text where the console cannot take them.
std::string BarColourForStdout();

}  // namespace wavelode
