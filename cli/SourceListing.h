// Opens one source (a file, or standard input for `-`) and lists its sets,
// with progress on the terminal: the step that scan and save share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/Console.h"
#include "search/BlockListing.h"
#include "search/ByteSource.h"

namespace wavelode {

struct OpenedSource {
  std::unique_ptr<ByteSource> source;  // null when it could not be opened
  std::string reason;                  // why, when null
};

// Opens `path` (`-`: reads standard input whole) for reading.
OpenedSource OpenSource(const std::filesystem::path& path);

struct ListedSource {
  bool ok = false;
  std::int64_t size = 0;  // when ok
  BlockListing listing;   // when ok
  std::string reason;     // when not ok: why the source could not be read
};

// Lists the sets of `path` as `options` say; `name` is the path as shown.
// The source is closed again before this returns.
ListedSource ListSource(const std::filesystem::path& path, const std::string& name, const ListingOptions& options,
                        Console& console);

}  // namespace wavelode
