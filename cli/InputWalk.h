// The sources that the inputs on the command line name: files and `-` as
// given, and with `recursive` the files in folders and below, in name order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wavelode {

// Name under which standard input (`-`) is reported.
constexpr const char* kStdinName = "(standard input)";

bool IsStandardInput(const std::filesystem::path& input);

struct InputVisitor {
  // A source to scan; `name` is how it is shown (UTF-8 where the platform allows).
  std::function<void(const std::filesystem::path& path, const std::string& name)> source;
  // A folder that could not be listed, and why.
  std::function<void(const std::string& name, const std::string& reason)> error;
};

// Without `recursive` every input is a source (a folder then fails to open,
// as any unreadable file does). With it, folders are walked depth first,
// entries sorted by name; links to folders are not followed (no loops), and
// entries that are neither files nor folders (pipes, devices) are skipped.
void WalkInputs(const std::vector<std::filesystem::path>& inputs, bool recursive,
                const InputVisitor& visit);

}  // namespace wavelode
