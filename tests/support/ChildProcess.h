// Runs part of a test in a forked child, for what must not touch the test
// process: a lower user, a file-size limit, a private mount. The child hands
// back one string; the parent makes the assertions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wavelode::test {

struct ChildOutcome {
  enum Status { kRan, kCouldNotSetUp, kBroke };
  Status status = kBroke;
  std::string text;  // what the body produced, or why it did not run or broke
};

// `body` returns false (with `*text` set to the reason) when its setup is not
// possible here, so the caller can skip rather than fail.
ChildOutcome RunInChild(const std::function<bool(std::string* text)>& body);

// In a child: become the unprivileged user nobody when running as root, so
// that permission bits are enforced. Does nothing for an ordinary user.
bool DropRootPrivileges(std::string* why_not);

// In a child: writes past `bytes` then fail with EFBIG instead of killing the
// process with SIGXFSZ.
bool LimitFileSize(std::uint64_t bytes, std::string* why_not);

}  // namespace wavelode::test
