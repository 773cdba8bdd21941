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
  // all have finished. count is at most Workers(). Task 0 runs on the calling
  // thread. Tasks may wait for one another only while another task is
  // running: a runner that runs some of them one after another stays correct.
  virtual void RunAll(int count, const std::function<void(int)>& task) = 0;
  // Called by a task that waits for another: lets the system run something
  // else for a moment before the task looks again.
  virtual void Pause() = 0;
};

}  // namespace wavelode
