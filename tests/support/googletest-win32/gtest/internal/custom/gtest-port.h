// GoogleTest's own customisation header, found before the stock one in the
// Windows build only. The mingw-w64 compiler's win32 thread model has no
// std::mutex or std::condition_variable, which GoogleTest's Notification is
// built on; this gives it one on a Win32 event instead.
#pragma once

#include <cstddef>  // for libstdc++'s configuration macros

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

// Lets a controlling thread release the threads it started; set once.
class Notification {
 public:
  Notification() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { ::CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { ::SetEvent(event_); }
  void WaitForNotification() { ::WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace testing::internal

#endif
