// The project version, passed in by the build.
#include "cli/reports/Version.h"

namespace wavelode {

std::string_view ToolVersion() {
  return WAVELODE_VERSION;
}

}  // namespace wavelode
