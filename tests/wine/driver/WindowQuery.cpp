// Cross-process window lookups, reads and posts.
#include "WindowQuery.h"

#include <vector>

namespace driver {

namespace {

// Finds windows by polling and enumeration, and exchanges messages with them under a time limit so
// that a hung program cannot block the driver. The waiting functions all run through WaitUntil.
// Lookups hand a search record to an enumeration callback, which fills in the first match. Clicks
// and keys are posted, so they return before the program has reacted and the caller must wait for
// the effect.
constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 2000;

struct OwnedSearch {
  HWND owner;
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchOwnedDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<OwnedSearch*>(param);
  // TRUE goes on to the next window; FALSE, returned after a match, ends the enumeration.
  if (::GetWindow(window, GW_OWNER) != search->owner || !::IsWindowVisible(window)) return TRUE;
  if (ClassNameOf(window) != L"#32770") return TRUE;
  if (!search->caption->empty() && ReadText(window) != *search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

struct ControlSearch {
  int id;
  const std::wstring* className;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ControlSearch*>(param);
  if (::GetDlgCtrlID(window) != search->id) return TRUE;
  if (!search->className->empty() && ClassNameOf(window) != *search->className) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (ready()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. As `ready` is asked first, a timeout of 0 still gives one look.
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(kPollMs);
  }
}

HWND WaitForMainDialog(const std::wstring& caption, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        HWND window = ::FindWindowW(L"#32770", caption.c_str());
        if (window && ::IsWindowVisible(window)) found = window;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

HWND WaitForOwnedDialog(HWND owner, const std::wstring& caption, DWORD timeoutMs) {
  // The record points at the caller's caption, which outlives the wait because the polling happens
  // inside this call.
  OwnedSearch search{owner, &caption, nullptr};
  WaitUntil(
      [&] {
        ::EnumWindows(&MatchOwnedDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

bool WaitForClosed(HWND window, DWORD timeoutMs) {
  return WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, timeoutMs);
}

HWND FindControl(HWND parent, int id, const std::wstring& className) {
  ControlSearch search{id, &className, nullptr};
  ::EnumChildWindows(parent, &MatchControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ReadText(HWND window) {
  DWORD_PTR length = 0;
  // A zero return means no answer in time or a failed send. The marker text then makes a
  // comparison fail with a visible reason.
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &length)) {
    return L"<no answer>";
  }
  // One more place than the length holds the terminator; `copied` does not count it. If the second
  // send fails, `copied` stays 0 and the result is empty.
  std::vector<wchar_t> buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied);
  return std::wstring(buffer.data(), copied);
}

std::wstring ClassNameOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result)) {
    // -1 equals LB_ERR, so a list box error and a missing answer look the same to the caller.
    return -1;
  }
  return static_cast<LRESULT>(result);
}

void Click(HWND button) {
  ::PostMessageW(button, BM_CLICK, 0, 0);
}

void PressKey(HWND window, UINT virtualKey) {
  // The low word of lParam is the repeat count, the scan code starts at bit 16, and bits 30 and 31
  // mark a release. With scan code 0x1C the values are 0x001C0001 for down and 0xC01C0001 for up.
  const UINT scan = ::MapVirtualKeyW(virtualKey, 0);
  ::PostMessageW(window, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
  ::PostMessageW(window, WM_KEYUP, virtualKey, 1 | (scan << 16) | (3u << 30));
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is filled in first.
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

ProcessWatch::ProcessWatch(HWND window) {
  DWORD pid = 0;
  if (::GetWindowThreadProcessId(window, &pid)) {
    // SYNCHRONIZE is needed for the wait and the query right for the exit code. The open handle
    // keeps the exit code readable after the process has ended.
    process_ = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  }
}

ProcessWatch::~ProcessWatch() {
  if (process_) ::CloseHandle(process_);
}

bool ProcessWatch::WaitForEnd(DWORD timeoutMs, DWORD* exitCode) {
  if (!process_ || ::WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
  return ::GetExitCodeProcess(process_, exitCode) != FALSE;
}

std::wstring RectText(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
         std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom);
}

}  // namespace driver
