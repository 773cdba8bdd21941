// Thread start and join for the runner, per platform.
#include "threading/ThreadRunner.h"

#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <thread>
#endif

namespace wavelode {
namespace {

// Runs numbered tasks side by side: task 0 on the calling thread, the others normally on a new
// thread each, returning once all have ended. A Job hands one thread the shared task and its
// index.
struct Job {
  const std::function<void(int)>* task;
  int index;
};

#ifdef _WIN32
unsigned __stdcall RunJob(void* argument) {
  const Job* job = static_cast<const Job*>(argument);
  (*job->task)(job->index);
  return 0;
}
#endif

}  // namespace

int ThreadRunner::Processors() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
#else
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
#endif
}

ThreadRunner::ThreadRunner(int workers) : workers_(workers > 0 ? workers : Processors()) {}

void ThreadRunner::RunAll(int count, const std::function<void(int)>& task) {
  std::vector<Job> jobs;
  // The list is complete before any thread starts, because Windows threads keep pointers into it
  // and growth could move the elements. A count of 3 queues 1 and 2.
  for (int k = 1; k < count; ++k) jobs.push_back({&task, k});
#ifdef _WIN32
  std::vector<HANDLE> threads;
  for (Job& job : jobs) {
    const auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RunJob, &job, 0, nullptr));
    if (handle) {
      threads.push_back(handle);
    } else {
      (*job.task)(job.index);  // no thread to be had: run it here
    }
  }
  if (count > 0) task(0);
  // Waiting here keeps the jobs and the caller's task alive for as long as a thread uses them.
  for (HANDLE handle : threads) {
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
  }
#else
  std::vector<std::thread> threads;
  for (const Job& job : jobs) threads.emplace_back([job] { (*job.task)(job.index); });
  if (count > 0) task(0);
  for (std::thread& thread : threads) thread.join();
#endif
}

}  // namespace wavelode
