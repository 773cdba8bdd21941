// The runner's threads on Windows: Win32 threads, since mingw-w64's win32
// thread model has no std::thread.
#include "threading/ThreadRunner.h"

#include <windows.h>
#include <process.h>

#include <vector>

namespace wavelode {
namespace {

struct Job {
  const std::function<void(int)>* task;
  int index;
};

unsigned __stdcall RunJob(void* argument) {
  const Job* job = static_cast<const Job*>(argument);
  (*job->task)(job->index);
  return 0;
}

}  // namespace

int ThreadRunner::Processors() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

ThreadRunner::ThreadRunner(int workers) : workers_(workers > 0 ? workers : Processors()) {}

void ThreadRunner::RunAll(int count, const std::function<void(int)>& task) {
  // Every job is in place before the first thread starts: threads keep
  // pointers into the vector.
  std::vector<Job> jobs;
  for (int k = 1; k < count; ++k) jobs.push_back({&task, k});
  std::vector<HANDLE> threads;
  for (Job& job : jobs) {
    const auto handle =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RunJob, &job, 0, nullptr));
    if (handle) {
      threads.push_back(handle);
    } else {
      (*job.task)(job.index);  // no thread to be had: run it here
    }
  }
  if (count > 0) task(0);
  for (HANDLE handle : threads) {
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
  }
}

void ThreadRunner::Pause() {
  SwitchToThread();
}

}  // namespace wavelode
