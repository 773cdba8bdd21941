// The help texts: an overview of the commands, and one page per command with
// its options (those the command table gives it), what decides the list,
// and examples.
#pragma once

#include <string>
#include <string_view>

namespace wavelode {

// `wavelode-cli --help`.
std::string UsageText();

// `wavelode-cli help COMMAND` and `wavelode-cli COMMAND --help`: the page
// of the command called `name`; empty when there is no such command.
std::string CommandHelp(std::string_view name);

}  // namespace wavelode
