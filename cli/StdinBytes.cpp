// Reads stdin through the C library in binary mode, so that the Windows
// build gets the same bytes as the Linux build.
#include "cli/StdinBytes.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "report/SourceRefusal.h"
#include "search/WaveSearch.h"

namespace wavelode {

StdinRead ReadStandardInput() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  StdinRead result;
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    const std::size_t before = bytes.size();
    if (static_cast<std::int64_t>(before) >= kMaxSourceSize) {
      result.reason = SourceTooLargeText();
      return result;
    }
    bytes.resize(before + kChunk);
    const std::size_t got = std::fread(bytes.data() + before, 1, kChunk, stdin);
    bytes.resize(before + got);
    if (got < kChunk) {
      if (std::ferror(stdin)) {
        const int error = errno;
        result.reason = error != 0 ? std::generic_category().message(error) : "read error";
        return result;
      }
      break;
    }
  }
  result.source = std::make_unique<MemorySource>(std::move(bytes));
  return result;
}

}  // namespace wavelode
