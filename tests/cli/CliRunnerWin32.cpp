// CreateProcessW with three pipes; standard error and standard input are
// served by threads of their own while this one drains standard output, so a
// child that fills one pipe while the test waits on another cannot hang.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// One argument quoted so that the child's CommandLineToArgvW (or the C
// runtime's parser) gives it back unchanged: backslashes are literal except
// in a run that ends at a quote, which is doubled along with the quote's escape.
void AppendQuoted(const std::wstring& arg, std::wstring* line) {
  if (!line->empty()) *line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += arg;
    return;
  }
  *line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line->append(backslashes, L'\\');
    backslashes = 0;
    *line += c;
  }
  line->append(backslashes * 2, L'\\');
  *line += L'"';
}

struct Drain {
  HANDLE from;
  std::string* into;
};

DWORD WINAPI DrainPipe(void* context) {
  const Drain& drain = *static_cast<const Drain*>(context);
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(drain.from, buffer, sizeof buffer, &got, nullptr) && got > 0)
    drain.into->append(buffer, got);
  return 0;
}

struct Feed {
  HANDLE to;
  const std::string* bytes;
};

DWORD WINAPI FeedPipe(void* context) {
  const Feed& feed = *static_cast<const Feed*>(context);
  std::size_t fed = 0;
  DWORD put = 0;
  // A child that exits without reading breaks the pipe: its input ends there.
  while (fed < feed.bytes->size() &&
         WriteFile(feed.to, feed.bytes->data() + fed,
                   static_cast<DWORD>(std::min<std::size_t>(feed.bytes->size() - fed, 65536)), &put,
                   nullptr)) {
    fed += put;
  }
  CloseHandle(feed.to);
  return 0;
}

// Both ends made here; only the child's end is inherited.
bool MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read, write, &inherit, 0)) return false;
  return SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0) != 0;
}

void CloseAll(std::initializer_list<HANDLE> handles) {
  for (HANDLE h : handles)
    if (h != nullptr) CloseHandle(h);
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options) {
  static const std::wstring program = std::filesystem::absolute(WAVELODE_CLI_PATH).wstring();
  std::wstring line;
  AppendQuoted(L"wavelode-cli", &line);
  for (const std::string& arg : args) AppendQuoted(Wide(arg), &line);

  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  HANDLE inRead = nullptr, inWrite = nullptr;
  if (!MakePipe(&outRead, &outWrite, false) || !MakePipe(&errRead, &errWrite, false) ||
      !MakePipe(&inRead, &inWrite, true)) {
    CloseAll({outRead, outWrite, errRead, errWrite, inRead, inWrite});
    return {-1, "", "exec: cannot make pipes\n"};
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::wstring folder = options.workingDirectory.wstring();
  const BOOL started =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  const DWORD startError = GetLastError();
  // The child holds its own copies; the pipes end when it does.
  CloseAll({outWrite, errWrite, inRead});
  if (!started) {
    CloseAll({outRead, errRead, inWrite});
    return {-1, "", "exec wavelode-cli failed: error " + std::to_string(startError) + "\n"};
  }

  CliRun run;
  Drain errDrain{errRead, &run.err};
  Feed feed{inWrite, &options.stdinBytes};
  HANDLE errThread = CreateThread(nullptr, 0, DrainPipe, &errDrain, 0, nullptr);
  HANDLE inThread = CreateThread(nullptr, 0, FeedPipe, &feed, 0, nullptr);
  if (inThread == nullptr) CloseHandle(inWrite);
  Drain outDrain{outRead, &run.out};
  DrainPipe(&outDrain);
  if (errThread == nullptr) {
    DrainPipe(&errDrain);
  } else {
    WaitForSingleObject(errThread, INFINITE);
  }
  if (inThread != nullptr) WaitForSingleObject(inThread, INFINITE);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(process.hProcess, &status)) run.exitStatus = static_cast<int>(status);
  CloseAll({errThread, inThread, process.hThread, process.hProcess, outRead, errRead});
  return run;
}

}  // namespace wavelode::test
