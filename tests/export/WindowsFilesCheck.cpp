// The Windows branches of the save and the source file, run under Wine:
// wide names, replaced and refused targets, locked files, reads at offsets.
// Prints one line per check and exits non-zero if any failed.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "export/BankWriter.h"
#include "export/DumpWriter.h"
#include "export/FileBytes.h"
#include "files/SaveFile.h"
#include "files/SourceFile.h"

namespace {

namespace fs = std::filesystem;
using namespace wavelode;

// Running total for the whole program. Check adds to it and main reads it once at the end, so one
// failure does not hide the results of the checks after it.
int failures = 0;

// Prints the verdict and carries on, so code after a failed check still runs and has to cope with
// it. The detail, with its colon, appears only when it is not empty; "ok  " is padded to the width
// of "FAIL" to keep the lines aligned.
void Check(bool passed, const std::string& what, const std::string& detail = std::string()) {
  std::printf("%s %s%s%s\n", passed ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
              detail.c_str());
  if (!passed) ++failures;
}

// Every level stays in 0 to 15, and each block of 32 samples starts three levels above the one
// before, modulo 16. Sample 0 is 0, sample 32 is (32 + 3) % 16 = 3 and sample 64 is (64 + 6) % 16
// = 6, so neighbouring blocks differ and a swapped pair would show in the bytes.
Candidate PatternCandidate() {
  Candidate candidate{77, 300, {}};
  for (std::size_t i = 0; i < candidate.samples.size(); ++i) {
    candidate.samples[i] = static_cast<std::uint8_t>((i + 3 * (i / 32)) % 16);
  }
  return candidate;
}

// CREATE_ALWAYS empties an existing file first, so the result holds these bytes and no older tail.
// A short write counts as failure, just like a failed one.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The handle was opened with no sharing at all, so it has to be closed before any later step can
  // open the same file.
  CloseHandle(file);
  return ok && written == bytes.size();
}

// Empty when the file cannot be read.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  std::uint8_t buffer[4096];
  DWORD got = 0;
  // A successful ReadFile that delivers 0 bytes marks the end of the file. A read error ends the
  // loop too, and what arrived before it is returned.
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  CloseHandle(file);
  return bytes;
}

// Looks at one level only, and a subfolder counts as one entry. Errors go into the error code
// instead of being thrown; a folder that cannot be opened gives 0.
std::size_t CountEntries(const fs::path& folder) {
  std::size_t n = 0;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    ++n;
  }
  return n;
}

// A pattern that is easy to tell from a save. Where a save replaces it, any tail left from the
// 1000 bytes makes the comparison with the expected bytes fail.
std::vector<std::uint8_t> OldContent() {
  return std::vector<std::uint8_t>(1000, 0xA5);
}

// The expected bytes come from FileBytes for the same candidate and format, so this checks how
// they reach the disk and not the layout itself.
void CheckSaves(const fs::path& root) {
  const Candidate candidate = PatternCandidate();
  const struct {
    const char* what;
    const wchar_t* name;
    SaveFormat format;
    bool existing;
  } cases[] = {
      {"new bank", L"wave.fxb", SaveFormat::kBank, false},
      {"new dump with a Japanese name", L"\x6CE2\x5F62.dat", SaveFormat::kDump, false},
      {"bank over a longer file", L"old.fxb", SaveFormat::kBank, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each case gets its own folder, save0 to save2, so an entry count of 1 means the target is
    // there and no temporary file is beside it.
    const fs::path folder = root / ("save" + std::to_string(i++));
    fs::create_directory(folder);
    const fs::path target = folder / c.name;
    if (c.existing) WriteBytes(target, OldContent());
    const SaveResult result = SaveCandidate(target, candidate, c.format);
    Check(result.ok && result.reason.empty(), std::string(c.what) + " saves", result.reason);
    Check(ReadBytes(target) == FileBytes(candidate, c.format),
          std::string(c.what) + " has the bytes");
    Check(CountEntries(folder) == 1, std::string(c.what) + " leaves one file");
  }
}

// Every block sets up one obstacle in a folder of its own, expects a refusal with a reason, and
// then checks that the folder holds just what it held before the save.
void CheckRefusedSaves(const fs::path& root) {
  const Candidate candidate = PatternCandidate();

  {
    const fs::path folder = root / "missing-parent";
    fs::create_directory(folder);
    // The folder "nowhere" is never made, so the count of 0 below also shows that the save does
    // not create missing parents.
    const SaveResult result =
        SaveCandidate(folder / L"nowhere" / L"wave.fxb", candidate, SaveFormat::kBank);
    Check(!result.ok && !result.reason.empty(), "missing folder is refused", result.reason);
    Check(CountEntries(folder) == 0, "missing folder: nothing created");
  }
  {
    const fs::path folder = root / "read-only";
    fs::create_directory(folder);
    const fs::path target = folder / L"wave.fxb";
    WriteBytes(target, OldContent());
    // Set only after the old content is written, because CREATE_ALWAYS cannot open a file that is
    // already read-only.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    const SaveResult result = SaveCandidate(target, candidate, SaveFormat::kBank);
    Check(!result.ok && !result.reason.empty(), "read-only file is refused", result.reason);
    Check(ReadBytes(target) == OldContent(), "read-only file unchanged");
    Check(CountEntries(folder) == 1, "read-only file: no temporary file left");
    // Windows does not delete a file that carries the read-only attribute, so it is cleared to let
    // main remove the tree.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  {
    const fs::path folder = root / "locked";
    fs::create_directory(folder);
    const fs::path target = folder / L"wave.dat";
    WriteBytes(target, OldContent());
    // Another program holding the file open without sharing delete access.
    HANDLE holder = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The holder shares reading and writing but not deletion, so the file cannot be replaced by a
    // rename although it could still be written in place. The unchanged content checked below
    // rules out such a fallback.
    const SaveResult result = SaveCandidate(target, candidate, SaveFormat::kDump);
    // Released before the checks, and before main removes the tree, since the open handle would
    // block the deletion.
    CloseHandle(holder);
    Check(!result.ok && !result.reason.empty(), "locked file is refused", result.reason);
    Check(ReadBytes(target) == OldContent(), "locked file unchanged");
    Check(CountEntries(folder) == 1, "locked file: no temporary file left");
  }
  {
    const fs::path folder = root / "folder-target";
    fs::create_directory(folder);
    const fs::path target = folder / L"wave.fxb";
    fs::create_directory(target);
    const SaveResult result = SaveCandidate(target, candidate, SaveFormat::kBank);
    Check(!result.ok && !result.reason.empty(), "folder as target is refused", result.reason);
    // The one entry counted here is the target folder itself.
    Check(fs::is_directory(target) && CountEntries(folder) == 1,
          "folder as target: folder kept, no temporary file left");
  }
}

// A set whose third file is held open without delete sharing: its rename
// fails after the first two were put in place, and both must be undone.
void CheckSetSavedAllOrNone(const fs::path& root) {
  const fs::path folder = root / "set";
  fs::create_directory(folder);
  std::vector<FileToSave> files;
  // Each file is 100 bytes of its own number, so contents that land under the wrong name are
  // noticed.
  for (int i = 1; i <= 3; ++i) {
    files.push_back(
        {folder / (L"w-" + std::to_wstring(i) + L".fuw"), std::vector<std::uint8_t>(100, i)});
  }
  // Files 1 and 3 exist and file 2 does not. The refused save therefore has to undo both kinds of
  // change: put back the old content of file 1 and remove the new file 2.
  WriteBytes(files[0].path, OldContent());
  WriteBytes(files[2].path, OldContent());
  HANDLE holder =
      CreateFileW(files[2].path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const SaveResult refused = SaveFiles(files);
  CloseHandle(holder);
  // The result has to name the file that stopped the set, not merely the first one in the list.
  Check(!refused.ok && refused.path == files[2].path, "set with a locked file is refused",
        refused.reason);
  Check(ReadBytes(files[0].path) == OldContent(), "set refused: replaced file restored");
  Check(ReadBytes(files[2].path) == OldContent(), "set refused: locked file unchanged");
  Check(CountEntries(folder) == 2, "set refused: new file removed, no temporary file left");

  // The same list is saved again with only the lock gone, which shows that the refusal left
  // nothing behind that blocks a second try.
  const SaveResult saved = SaveFiles(files);
  Check(saved.ok, "set saves once the lock is gone", saved.reason);
  bool all = CountEntries(folder) == 3;
  for (const FileToSave& file : files) all = all && ReadBytes(file.path) == file.bytes;
  Check(all, "set saved: every file has its bytes, nothing else left");
}

// One SourceFile goes through two refused opens and then a real one, so a failed Open has to leave
// the object usable.
void CheckSourceFile(const fs::path& root) {
  SourceFile source;
  std::string reason;

  Check(source.Open(root / L"absent.bin", &reason) == SourceError::kCannotOpen && !reason.empty(),
        "missing source is refused", reason);
  // Emptied so that the text of the previous refusal cannot pass for the reason of this one.
  reason.clear();
  Check(source.Open(root, &reason) == SourceError::kCannotOpen && reason == "Is a directory",
        "folder as source is refused", reason);

  std::vector<std::uint8_t> content(300);
  // Since 7 is odd, the first 256 bytes are all different and the pattern then repeats. Offset 100
  // holds 700 % 256 = 188 and offset 299 holds 2093 % 256 = 45, so a read from a slightly wrong
  // place does not match.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const fs::path path = root / L"\x30ED\x30E0.bin";
  WriteBytes(path, content);
  reason.clear();
  const SourceError opened = source.Open(path, &reason);
  Check(opened == SourceError::kNone && source.IsOpen() && source.Size() == 300,
        "source with a Japanese name opens and measures", reason);

  // The file has 300 bytes, so a read gets what is left after its offset, up to the wanted size:
  // 256 wanted at 100 gives 200, and 4 wanted at 299 gives 1. At the end or beyond it the answer
  // is 0.
  const struct {
    std::int64_t offset;
    std::size_t wanted;
    std::size_t arrives;
  } reads[] = {{0, 256, 256}, {100, 256, 200}, {299, 4, 1}, {300, 4, 0}, {5000, 4, 0}};
  for (const auto& r : reads) {
    std::vector<std::uint8_t> out(r.wanted, 0xEE);
    const std::size_t got = source.ReadAt(r.offset, out.data(), r.wanted);
    bool same = got == r.arrives;
    // Runs only when the count was as expected, which keeps the index inside content.
    for (std::size_t i = 0; same && i < got; ++i) {
      same = out[i] == content[static_cast<std::size_t>(r.offset) + i];
    }
    Check(same,
          "read at " + std::to_string(r.offset) + " gives " + std::to_string(r.arrives) + " bytes",
          "got " + std::to_string(got));
  }

  // Still shareable for writing while it is searched.
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(writer != INVALID_HANDLE_VALUE, "an open source can still be opened for writing");
  // This handle does not share deletion, so the delete below would fail if it were still open.
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  // And others may delete it while it is searched.
  Check(DeleteFileW(path.c_str()) != 0, "an open source can be deleted by another program");
  source.Close();
  Check(!source.IsOpen(), "closed source reports closed");
}

void CheckDevicesAndLinks(const fs::path& root) {
  const Candidate candidate = PatternCandidate();
  const fs::path folder = root / "edges";
  fs::create_directory(folder);
  // The names cover upper and lower case, with and without an extension, because Windows reserves
  // a device name in all these forms.
  for (const wchar_t* name : {L"NUL", L"COM1", L"CON.fxb", L"nul.dat"}) {
    const SaveResult result = SaveCandidate(folder / name, candidate, SaveFormat::kBank);
    std::wstring upper;
    // Takes the part before the first dot in upper case, as the message names the device:
    // "nul.dat" becomes "NUL".
    for (const wchar_t* c = name; *c != L'.' && *c != L'\0'; ++c)
      upper += static_cast<wchar_t>(std::towupper(*c));
    const std::string device(upper.begin(), upper.end());
    Check(!result.ok && result.reason == "it is the device " + device +
                                             ", not a regular file; nothing was written",
          "reserved name " + device + " is refused", result.reason);
  }
  Check(CountEntries(folder) == 0, "reserved names: nothing created");

  const fs::path first = folder / L"first.dat";
  const fs::path second = folder / L"second.dat";
  WriteBytes(first, OldContent());
  // Both names now refer to the same file data.
  const bool linked = CreateHardLinkW(second.c_str(), first.c_str(), nullptr) != 0;
  Check(linked, "hard link made");
  const SaveResult result = SaveCandidate(first, candidate, SaveFormat::kDump);
  Check(result.ok, "hard-linked target saved", result.reason);
  // Had the save renamed a new file over the first name, the second would still show the old
  // content. Matching bytes mean the shared data itself was written.
  Check(ReadBytes(second) == FileBytes(candidate, SaveFormat::kDump),
        "the other hard link shows the new bytes");
  Check(CountEntries(folder) == 2, "hard-linked target: no temporary file or copy left");
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps runs that overlap in separate folders; a leftover folder with the same id
  // is removed before use.
  const fs::path root =
      fs::path(temp) / (L"wavelode-files-" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(root);
  fs::create_directories(root);

  CheckSaves(root);
  CheckRefusedSaves(root);
  CheckSetSavedAllOrNone(root);
  CheckSourceFile(root);
  CheckDevicesAndLinks(root);

  std::error_code ignored;
  // With the error code, a failed cleanup neither throws nor changes the exit status.
  fs::remove_all(root, ignored);
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
