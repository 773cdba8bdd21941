// Name claiming by exclusive creation: a race with another writer costs a
// suffix, never a file.
#include "cli/SaveNames.h"

#include "cli/InputWalk.h"
#include "cli/TextReport.h"
#include "files/NewFile.h"

namespace wavelode {
namespace {

// Suffixes tried before giving up: a folder that full is a mistake.
constexpr int kMaxSuffix = 999;

}  // namespace

ClaimedName ClaimSaveName(const std::filesystem::path& directory,
                          const std::filesystem::path& source, std::int64_t offset, bool bank) {
  const std::filesystem::path base =
      IsStandardInput(source) ? std::filesystem::path("stdin") : source.filename();
  ClaimedName claimed;
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    // ASCII only is appended, so the name keeps the platform's own form.
    std::string tail = "-" + HexOffset(offset);
    if (suffix > 1) tail += "-" + std::to_string(suffix);
    tail += bank ? ".fxb" : ".dat";
    std::filesystem::path candidate = directory / base;
    candidate += tail;
    const FileResult created = CreateNewFile(candidate);
    switch (created.error) {
      case FileError::kNone:
        claimed.path = candidate;
        return claimed;
      case FileError::kExists:
        continue;
      default:
        claimed.error = created.reason;
        return claimed;
    }
  }
  claimed.error = "every name up to suffix " + std::to_string(kMaxSuffix) + " is taken";
  return claimed;
}

}  // namespace wavelode
