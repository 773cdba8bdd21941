// The walk in a build without an archive library (the Windows command line):
// every archive is reported as one this build cannot open.
#include "archive/ArchiveWalk.h"

namespace wavelode {

bool ArchivesSupported() {
  return false;
}

ArchiveWalkResult WalkArchive(const std::filesystem::path&, ArchiveKind, const ExpansionLimits&,
                              const ArchiveVisitor&) {
  return {ArchiveWalkStatus::kUnsupported, "archives are not supported in this build"};
}

}  // namespace wavelode
