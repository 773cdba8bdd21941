// The limit is named in bytes as well, since "2 GiB" alone is easy to misread.
#include "report/SourceRefusal.h"

#include "search/ByteSource.h"

namespace wavelode {

std::string SourceTooLargeText() {
  return "too large: a source must be smaller than 2 GiB (" + std::to_string(kMaxSourceSize) +
         " bytes)";
}

}  // namespace wavelode
