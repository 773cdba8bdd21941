// A task runner for the fuzzer whose threads are started once and kept: the
// search's own runner starts threads for every call, which under the
// sanitizers cost more than the search of a small input.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "search/TaskRunner.h"

namespace wavelode {

class KeptThreadRunner : public TaskRunner {
 public:
  // Keeps `most - 1` threads; Workers() is `most` until SetWorkers says less.
  explicit KeptThreadRunner(int most) : workers_(most) {
    for (int k = 1; k < most; ++k) threads_.emplace_back([this, k] { Serve(k); });
  }
  ~KeptThreadRunner() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  KeptThreadRunner(const KeptThreadRunner&) = delete;
  KeptThreadRunner& operator=(const KeptThreadRunner&) = delete;

  void SetWorkers(int workers) { workers_ = workers; }
  int Workers() const override { return workers_; }

  void RunAll(int count, const std::function<void(int)>& task) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      count_ = count;
      pending_ = count > 1 ? count - 1 : 0;
      ++round_;
    }
    wake_.notify_all();
    if (count > 0) task(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
  }

  void Pause() override { std::this_thread::yield(); }

 private:
  // Thread `k` runs task `k` of every round that has one.
  void Serve(int k) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* task = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || round_ != seen; });
        if (stop_) return;
        seen = round_;
        if (k >= count_) continue;
        task = task_;
      }
      (*task)(k);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }

  int workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  int pending_ = 0;
  std::uint64_t round_ = 0;
  bool stop_ = false;
};

}  // namespace wavelode
