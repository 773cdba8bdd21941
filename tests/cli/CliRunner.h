// Runs the wavelode-cli binary as a child process and collects what it
// printed and how it ended, for tests of the command line as users see it.
// Natively through fork/exec, in the Windows build through CreateProcessW.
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
  std::string stdinBytes;                  // written to the child's stdin through a pipe
#ifndef _WIN32
  bool asUnprivilegedUser = false;   // run as uid/gid 65534 (the caller is root)
  std::filesystem::path stdoutFile;  // stdout into this file instead of a pipe
#endif
};

inline CliRunOptions InDirectory(std::filesystem::path directory) {
  CliRunOptions options;
  options.workingDirectory = std::move(directory);
  return options;
}

// Runs wavelode-cli with `args` (without the program name).
CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

#ifndef _WIN32
// Runs any program found on PATH (python3, bash, strace): host tools that a
// Windows test program under Wine cannot start.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const CliRunOptions& options = {});
#endif

// The source tree (for examples/ and scripts/).
std::filesystem::path SourceDir();

// A path as the program prints it: UTF-8, with the platform's separator
// wherever the path was joined with operator/.
std::string Shown(const std::filesystem::path& path);

}  // namespace wavelode::test
