// The names of sets saved into a folder, one per suffix.
#include "cli/SaveNames.h"

#include "cli/InputWalk.h"
#include "cli/TextReport.h"

namespace wavelode {

std::filesystem::path SaveName(const std::filesystem::path& directory,
                               const std::filesystem::path& source, std::int64_t offset, bool bank,
                               int suffix) {
  const std::filesystem::path base =
      IsStandardInput(source) ? std::filesystem::path("stdin") : source.filename();
  // ASCII only is appended, so the name keeps the platform's own form.
  std::string tail = "-" + HexOffset(offset);
  if (suffix > 1) tail += "-" + std::to_string(suffix);
  tail += bank ? ".fxb" : ".dat";
  std::filesystem::path name = directory / base;
  name += tail;
  return name;
}

}  // namespace wavelode
