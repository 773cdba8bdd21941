// The help texts: an overview of the commands, and one page per command with
// its options (from the option table), what decides the list, and examples.
#pragma once

#include <string>
#include <string_view>

namespace wavelode {

// `wavelode-cli --help`.
std::string UsageText();

// `wavelode-cli help COMMAND` and `wavelode-cli COMMAND --help`; `command` is
// "scan" or "save".
std::string CommandHelp(std::string_view command);

}  // namespace wavelode
