// `scan --svg FOLDER`: one SVG sheet per scanned file that has sets, showing
// its best set.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "cli/terminal/Console.h"
#include "search/BlockListing.h"

namespace wavelode {

class ScanSheets {
 public:
  explicit ScanSheets(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Creates the folder if needed; says why on stderr and returns false when
  // it cannot.
  bool Prepare(Console& console);

  // Writes the sheet of `best`, rank 1 of the source's listing, as "<folder>/<source file
  // name>.svg", or "<name>-2.svg", "-3", ... when an earlier source of this
  // scan had the same file name. Says why on stderr and returns false on
  // failure.
  bool Write(const std::filesystem::path& source, const std::string& name, const ListedBlock& best,
             Console& console);

 private:
  std::filesystem::path folder_;
  std::set<std::filesystem::path> used_;
};

}  // namespace wavelode
