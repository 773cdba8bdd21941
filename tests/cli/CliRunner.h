// Runs the wavelode-cli binary as a child process and collects what it
// printed and how it ended, for tests of the command line as users see it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wavelode::test {

struct CliRun {
  int exitStatus = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

struct CliRunOptions {
  std::filesystem::path workingDirectory;  // empty: the test's own
  bool asUnprivilegedUser = false;         // run as uid/gid 65534 (the caller is root)
  std::filesystem::path stdoutFile;        // stdout into this file instead of a pipe
  std::string stdinBytes;                  // written to the child's stdin through a pipe
};

inline CliRunOptions InDirectory(std::filesystem::path directory) {
  CliRunOptions options;
  options.workingDirectory = std::move(directory);
  return options;
}

// Runs wavelode-cli with `args` (without the program name).
CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

// Runs any program found on PATH; used for python3.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const CliRunOptions& options = {});

// The source tree (for examples/ and scripts/).
std::filesystem::path SourceDir();

}  // namespace wavelode::test
