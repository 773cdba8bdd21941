// The runner's threads on POSIX systems: std::thread.
#include "threading/ThreadRunner.h"

#include <thread>
#include <vector>

namespace wavelode {

// Runs task 0 on the caller and each higher index on its own std::thread, joining them all before
// returning.
int ThreadRunner::Processors() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

ThreadRunner::ThreadRunner(int workers) : workers_(workers > 0 ? workers : Processors()) {}

void ThreadRunner::RunAll(int count, const std::function<void(int)>& task) {
  std::vector<std::thread> threads;
  // The task can be captured by reference because of the joins below; k is copied since the loop
  // changes it.
  for (int k = 1; k < count; ++k) threads.emplace_back([&task, k] { task(k); });
  if (count > 0) task(0);
  for (std::thread& thread : threads) thread.join();
}

void ThreadRunner::Pause() {
  std::this_thread::yield();
}

}  // namespace wavelode
