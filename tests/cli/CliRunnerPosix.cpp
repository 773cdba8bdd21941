// fork/exec with both output pipes drained together through poll, so a
// child that fills one pipe while the test waits on the other cannot hang.
#include "tests/cli/CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tests/support/ChildProcess.h"

namespace wavelode::test {
namespace {

// Reported by the child when it could not start the program at all.
constexpr int kExecFailed = 127;

// The build tree may lie where the unprivileged user cannot go (root's home
// is mode 700), so that user runs a copy in a world-reachable folder, made
// once per test program and removed when it ends.
class ReachableCopy {
 public:
  ReachableCopy() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "wavelode-cli-copy.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    std::error_code error;
    fs::permissions(folder_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    const fs::path copy = folder_ / "wavelode-cli";
    if (!error && fs::copy_file(WAVELODE_CLI_PATH, copy, error) && !error) {
      fs::permissions(copy,
                      fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec,
                      error);
      if (!error) path_ = copy.string();
    }
  }
  ~ReachableCopy() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // Empty when the copy could not be made: the run then reports the failed exec.
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

const std::string& ProgramFor(const CliRunOptions& options) {
  static const std::string kBuilt = WAVELODE_CLI_PATH;
  if (!options.asUnprivilegedUser) return kBuilt;
  static const ReachableCopy copy;
  return copy.Path().empty() ? kBuilt : copy.Path();
}

CliRun Run(const std::string& program, bool searchPath, const std::vector<std::string>& args,
           const CliRunOptions& options) {
  int outPipe[2], errPipe[2], inPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe(inPipe) != 0) return {};

  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int stdoutFd =
        options.stdoutFile.empty() ? outPipe[1] : open(options.stdoutFile.c_str(), O_WRONLY);
    if (stdoutFd < 0) _exit(kExecFailed);
    dup2(inPipe[0], 0);
    dup2(stdoutFd, 1);
    dup2(errPipe[1], 2);
    close(inPipe[0]);
    close(inPipe[1]);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(kExecFailed);
    std::string whyNot;
    if (options.asUnprivilegedUser && !DropRootPrivileges(&whyNot)) _exit(kExecFailed);
    if (searchPath) {
      execvp(argv[0], argv.data());
    } else {
      execv(argv[0], argv.data());
    }
    std::fprintf(stderr, "exec %s failed: %s\n", argv[0], std::strerror(errno));
    _exit(kExecFailed);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  close(inPipe[0]);
  // The child's stdin is fed as it drains, alongside its output: a child
  // that writes before it has read everything cannot deadlock the test.
  fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
  // A child that exits without reading must not take the test down with it.
  std::signal(SIGPIPE, SIG_IGN);
  std::size_t fed = 0;
  if (options.stdinBytes.empty()) {
    close(inPipe[1]);
    inPipe[1] = -1;
  }

  CliRun run;
  pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int openStreams = 2;
  while (openStreams > 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t n =
          write(fds[2].fd, options.stdinBytes.data() + fed, options.stdinBytes.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      // All fed, or the child stopped reading: either way its input ends here.
      if (fed == options.stdinBytes.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[k]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --openStreams;
      }
    }
  }
  if (fds[2].fd >= 0) close(fds[2].fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options) {
  return Run(ProgramFor(options), /*searchPath=*/false, args, options);
}

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const CliRunOptions& options) {
  return Run(program, /*searchPath=*/true, args, options);
}

}  // namespace wavelode::test
