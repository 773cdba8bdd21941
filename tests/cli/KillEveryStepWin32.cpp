// Ends wavelode-cli.exe with TerminateProcess before each change that a save,
// a save into a folder and an eight-file export make to the disk, and checks
// that every name then holds its old or its new bytes, and that one more
// ordinary command in the folder leaves whole sets and no debris.
//
// The program pauses before each such step when WAVELODE_STEP_EVENTS names a
// pair of events (NAME-reached, NAME-go): this driver lets it through N - 1
// steps and ends it at the Nth. A run let through every step counts them, so
// the loop is bounded by the steps the command really has.
//
// Usage: wavelode-kill-driver CLI.exe EXAMPLE.bin WORK_FOLDER [COMMAND...]
// where COMMAND is save, save-d-all or export-fuw; all three without one.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Files = std::map<std::wstring, std::string>;  // name -> bytes
using Args = std::vector<std::wstring>;

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::wstring Quoted(const std::wstring& arg) {
  return arg.find_first_of(L" \t\"") == std::wstring::npos ? arg : L"\"" + arg + L"\"";
}

bool ReadFileBytes(const std::wstring& path, std::string* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes->append(chunk, got);
  CloseHandle(file);
  return true;
}

Files Contents(const std::wstring& folder) {
  Files files;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string bytes = "(unreadable)";
    ReadFileBytes(folder + L"\\" + found.cFileName, &bytes);
    files[found.cFileName] = bytes;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

void RemoveFolder(const std::wstring& folder) {
  for (const auto& entry : Contents(folder)) DeleteFileW((folder + L"\\" + entry.first).c_str());
  RemoveDirectoryW(folder.c_str());
}

// One run of the program with its output in a log file; `paused`, the
// run pauses before each step and `at_step` decides: true lets it go on,
// false ends it there.
struct Run {
  DWORD exit_code = 0;
  int steps = 0;       // steps reached
  bool ended = false;  // ended by this driver
  std::string output;
};

class Driver {
 public:
  Driver(std::wstring cli, std::wstring work) : cli_(std::move(cli)), work_(std::move(work)) {}

  bool Start(const Args& args, bool paused, const std::function<bool(int)>& at_step, Run* run) {
    std::wstring line = Quoted(cli_);
    for (const std::wstring& arg : args) line += L" " + Quoted(arg);
    const std::wstring base = L"wavelode-kill-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++runs_);
    HANDLE reached = CreateEventW(nullptr, FALSE, FALSE, (base + L"-reached").c_str());
    HANDLE go = CreateEventW(nullptr, FALSE, FALSE, (base + L"-go").c_str());
    SetEnvironmentVariableW(L"WAVELODE_STEP_EVENTS", paused ? base.c_str() : nullptr);

    const std::wstring log_path = work_ + L"\\run.log";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE log = CreateFileW(log_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = log;
    startup.hStdError = log;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(log);
    SetEnvironmentVariableW(L"WAVELODE_STEP_EVENTS", nullptr);
    if (!started) {
      run->output = "cannot start the program: error " + std::to_string(GetLastError());
      CloseHandle(reached);
      CloseHandle(go);
      return false;
    }
    CloseHandle(process.hThread);
    HANDLE waits[2] = {process.hProcess, reached};
    bool ok = true;
    for (;;) {
      const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, 120000);
      if (woke == WAIT_OBJECT_0) break;
      if (woke != WAIT_OBJECT_0 + 1) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
        run->output = "the program hung";
        ok = false;
        break;
      }
      ++run->steps;
      if (!at_step(run->steps)) {
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, INFINITE);
        run->ended = true;
        break;
      }
      SetEvent(go);
    }
    GetExitCodeProcess(process.hProcess, &run->exit_code);
    CloseHandle(process.hProcess);
    CloseHandle(reached);
    CloseHandle(go);
    if (ok) ReadFileBytes(log_path, &run->output);
    DeleteFileW(log_path.c_str());
    return ok;
  }

  // An ordinary run, to its end.
  bool Plain(const Args& args, Run* run) {
    return Start(
               args, false, [](int) { return true; }, run) &&
           run->exit_code == 0;
  }

  const std::wstring& work() const { return work_; }

 private:
  std::wstring cli_;
  std::wstring work_;
  int runs_ = 0;
};

struct Scenario {
  const char* name;
  std::function<Args(const std::wstring& folder)> command;
  std::function<Args(const std::wstring& folder)> prepare;  // empty: nothing to prepare
  std::vector<std::vector<std::wstring>> sets;              // names all old or all new
};

class Checker {
 public:
  void Check(bool ok, const std::string& what) {
    if (!ok) failures_.push_back(what);
  }
  bool Failed(std::size_t since) const { return failures_.size() > since; }
  std::size_t Count() const { return failures_.size(); }
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::vector<std::string> failures_;
};

// Every name holds its old or its new bytes and no old name is gone; once
// repaired, nothing else is there and each set is whole.
void Verify(const Scenario& scenario, const Files& now, const Files& old, const Files& fresh,
            bool repaired, const std::string& how, Checker* checker) {
  for (const auto& [name, bytes] : now) {
    const auto in_old = old.find(name);
    const auto in_new = fresh.find(name);
    if (in_old != old.end() || in_new != fresh.end()) {
      checker->Check((in_old != old.end() && in_old->second == bytes) ||
                         (in_new != fresh.end() && in_new->second == bytes),
                     how + ": " + Narrow(name) + " is neither old nor new (" +
                         std::to_string(bytes.size()) + " bytes)");
    } else {
      checker->Check(!repaired, how + ": debris left: " + Narrow(name));
    }
  }
  for (const auto& entry : old)
    checker->Check(now.count(entry.first) > 0, how + ": " + Narrow(entry.first) + " is gone");
  if (!repaired) return;
  for (const auto& names : scenario.sets) {
    bool whole_old = true;
    bool whole_new = true;
    for (const std::wstring& name : names) {
      const auto it = now.find(name);
      const auto o = old.find(name);
      const auto n = fresh.find(name);
      whole_old = whole_old && it != now.end() && o != old.end() && it->second == o->second;
      whole_new = whole_new && it != now.end() && n != fresh.end() && it->second == n->second;
    }
    checker->Check(whole_old || whole_new, how + ": a mixed set");
  }
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  return CloseHandle(file) && ok;
}

// A fresh folder holding `files`: the old files, made once by the program.
bool Recreate(const std::wstring& folder, const Files& files) {
  RemoveFolder(folder);
  bool ok = CreateDirectoryW(folder.c_str(), nullptr) != 0;
  for (const auto& [name, bytes] : files) ok = ok && WriteBytes(folder + L"\\" + name, bytes);
  return ok;
}

bool Prepare(Driver& driver, const Scenario& scenario, const std::wstring& folder,
             Checker* checker) {
  RemoveFolder(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  if (!scenario.prepare) return true;
  Run run;
  const bool ok = driver.Plain(scenario.prepare(folder), &run);
  checker->Check(ok, std::string(scenario.name) + ": preparing failed: " + run.output);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: wavelode-kill-driver CLI.exe EXAMPLE.bin WORK_FOLDER [COMMAND...]\n",
               stderr);
    return 2;
  }
  std::vector<std::string> chosen;
  for (int i = 4; i < argc; ++i) chosen.push_back(Narrow(argv[i]));
  const std::wstring example = argv[2];
  const std::wstring work = argv[3];
  CreateDirectoryW(work.c_str(), nullptr);
  Driver driver(argv[1], work);
  std::vector<std::wstring> fuw;
  for (int i = 1; i <= 8; ++i) fuw.push_back(L"set-" + std::to_wstring(i) + L".fuw");
  // --offset spares the search: the blocks of ranks 1 and 2.
  auto export_at = [&](const std::wstring& offset) {
    return [&example, offset](const std::wstring& folder) {
      return Args{L"export",   example, L"--offset", offset,
                  L"--format", L"fuw",  L"-o",       folder + L"\\set.fuw"};
    };
  };
  const std::vector<Scenario> scenarios = {
      {"save",
       [&](const std::wstring& d) {
         return Args{L"save", example, L"-o", d + L"\\x.fxb"};
       },
       [&](const std::wstring& d) {
         return Args{L"save", example, L"--rank", L"2", L"-o", d + L"\\x.fxb"};
       },
       {{L"x.fxb"}}},
      {"save-d-all",
       [&](const std::wstring& d) {
         return Args{L"save", example, L"-d", d, L"--all"};
       },
       nullptr,
       {}},
      {"export-fuw", export_at(L"0x929"), export_at(L"0x400"), {fuw}},
  };
  // One more ordinary command in the folder: a save of another set.
  auto recovery = [&](const std::wstring& folder) {
    return Args{L"save", example, L"--offset", L"0x1234", L"-o", folder + L"\\after.dat"};
  };

  Checker checker;
  for (const Scenario& scenario : scenarios) {
    const std::string name = scenario.name;
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), name) == chosen.end()) continue;
    const std::wstring folder = work + L"\\" + std::wstring(name.begin(), name.end());
    // The old files, then a run let through every step: the new files and
    // the number of kill points.
    if (!Prepare(driver, scenario, folder, &checker)) continue;
    const Files old = Contents(folder);
    Run counted;
    const bool ran = driver.Start(
        scenario.command(folder), true, [](int) { return true; }, &counted);
    if (!ran || counted.exit_code != 0 || counted.steps == 0) {
      checker.Check(false, name + ": the counting run failed (" + std::to_string(counted.steps) +
                               " steps, exit " + std::to_string(counted.exit_code) +
                               "): " + counted.output);
      continue;
    }
    const Files fresh = Contents(folder);
    Run after;
    if (!driver.Plain(recovery(folder), &after)) {
      checker.Check(false, name + ": the command after it failed: " + after.output);
      continue;
    }
    const Files with_after = Contents(folder);

    int held = 0;
    for (int point = 1; point <= counted.steps; ++point) {
      const std::size_t before = checker.Count();
      const std::string how = name + ", ended at step " + std::to_string(point);
      if (!Recreate(folder, old)) {
        checker.Check(false, how + ": cannot make the folder again");
        break;
      }
      Run killed;
      driver.Start(
          scenario.command(folder), true, [point](int step) { return step < point; }, &killed);
      checker.Check(killed.ended, how + ": the run ended by itself after " +
                                      std::to_string(killed.steps) + " steps: " + killed.output);
      Verify(scenario, Contents(folder), old, fresh, false, how, &checker);
      Run repaired;
      checker.Check(driver.Plain(recovery(folder), &repaired),
                    how + ": the recovery failed: " + repaired.output);
      Verify(scenario, Contents(folder), old, with_after, true, how + ", recovered", &checker);
      if (!checker.Failed(before)) ++held;
    }
    std::printf("%s: %d kill points, %d hold\n", scenario.name, counted.steps, held);
    std::fflush(stdout);
  }
  RemoveFolder(work + L"\\save");
  RemoveFolder(work + L"\\save-d-all");
  RemoveFolder(work + L"\\export-fuw");
  for (const std::string& failure : checker.failures()) std::printf("FAIL: %s\n", failure.c_str());
  return checker.failures().empty() ? 0 : 1;
}
