// fork + pipe plumbing for the tests that need a restricted process (POSIX only).
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wavelode::test {

namespace {

// The child's exit status carries the body's bool back to the parent: 0 for true, 77 for false.
// Any other status, or death by a signal, is reported as kBroke.
constexpr int kRanStatus = 0;
constexpr int kCouldNotSetUpStatus = 77;
constexpr uid_t kNobody = 65534;

// A pipe may take fewer bytes than offered, so the loop goes on from `done` until the text is out.
// A write interrupted by a signal is repeated; any other error ends it quietly, and the parent
// then sees only the part already sent.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

ChildOutcome RunInChild(const std::function<bool(std::string* text)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return {ChildOutcome::kBroke, std::string("pipe: ") + std::strerror(errno)};
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {ChildOutcome::kBroke, std::string("fork: ") + std::strerror(errno)};
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::string text;
    const bool ran = body(&text);
    WriteAll(fds[1], text);
    ::close(fds[1]);
    // _exit: the child must not run the test framework's exit handlers.
    ::_exit(ran ? kRanStatus : kCouldNotSetUpStatus);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  // Read to the end of the pipe before waiting: a child with more text than the pipe holds blocks
  // in write, and waiting for it first would hang both. The end shows as 0 only because the parent
  // has closed its own write end.
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kRanStatus) return {ChildOutcome::kRan, text};
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCouldNotSetUpStatus) {
    return {ChildOutcome::kCouldNotSetUp, text};
  }
  return {ChildOutcome::kBroke,
          "child ended abnormally (wait status " + std::to_string(status) + "): " + text};
}

bool DropRootPrivileges(std::string* why_not) {
  if (::geteuid() != 0) return true;
  // The order matters: groups and gid go first, because after setuid the process no longer has the
  // right to change them.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    *why_not = std::string("cannot become nobody: ") + std::strerror(errno);
    return false;
  }
  if (::geteuid() == 0) {
    *why_not = "still root after setuid";
    return false;
  }
  return true;
}

bool LimitFileSize(std::uint64_t bytes, std::string* why_not) {
  std::signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limit are set alike, so a child without privileges cannot raise it again.
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    *why_not = std::string("setrlimit: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace wavelode::test
