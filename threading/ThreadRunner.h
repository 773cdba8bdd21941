// The front ends' runner for the search: tasks on threads of the system's
// own kind (Win32 threads on Windows, std::thread elsewhere, since mingw-w64's
// win32 thread model has no std::thread).
#pragma once

#include "search/TaskRunner.h"

namespace wavelode {

class ThreadRunner : public TaskRunner {
 public:
  // `workers` of 0 means one per processor the system reports.
  explicit ThreadRunner(int workers = 0);
  int Workers() const override { return workers_; }
  // Task 0 runs on the calling thread, the others on threads started for
  // this call and joined before it returns.
  void RunAll(int count, const std::function<void(int)>& task) override;
  void Pause() override;

  static int Processors();

 private:
  int workers_;
};

}  // namespace wavelode
