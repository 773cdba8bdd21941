// The version wavelode-cli reports, in --version and in the JSON document.
#pragma once

#include <string_view>

namespace wavelode {

std::string_view ToolVersion();

}  // namespace wavelode
