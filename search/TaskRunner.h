// How the search runs work on several threads without the core knowing any
// threading API: the front end that owns the threads supplies a runner.
#pragma once

#include <functional>

namespace wavelode {

class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // How many tasks it runs at once; 1 or more.
  virtual int Workers() const = 0;
  // Runs task(0) .. task(count - 1), at once where it can, and returns when
  // all have finished. count is at most Workers(). Tasks share nothing they
  // write.
  virtual void RunAll(int count, const std::function<void(int)>& task) = 0;
};

}  // namespace wavelode
