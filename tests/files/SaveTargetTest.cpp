// What a save does to what is already at its target: things that are not
// regular files are refused untouched; a replaced file keeps its owner,
// group, mode and hard links; a rewrite in place that fails puts the old
// bytes back; names of any allowed length work; stale temporary files go.
#include "files/SaveFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "export/FileBytes.h"
#include "files/SaveFileParts.h"
#include "tests/files/SaveFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> OldContent() {
  return std::vector<std::uint8_t>(1000, 0xA5);
}

struct stat StatOf(const fs::path& path) {
  // lstat looks at the name itself, not at what a link leads to. The struct starts zeroed, so a
  // missing name gives zeros rather than leftover memory.
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

// The FIFO comes with and without a reader because opening it for writing behaves differently:
// with no reader a plain open waits and a non-blocking one fails, while with a reader the open
// succeeds and bytes could get through.
enum class Thing { kCharDevice, kFifo, kFifoWithReader, kSocket, kDirectory };

struct RefusedCase {
  const char* name;
  Thing thing;
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SaveRefuses, WhatIsNotARegularFileAndTouchesNothing) {
  const RefusedCase& c = GetParam();
  ScratchDir dir;
  const fs::path target = dir.Path() / "wave.fxb";
  int reader = -1;
  int socket_fd = -1;
  switch (c.thing) {
    case Thing::kCharDevice:
      // The device numbers of /dev/null.
      if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        // Making a device node needs a privilege that a container or an ordinary user may not
        // have, so the row is skipped instead of failed.
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
      }
      break;
    case Thing::kFifo:
    case Thing::kFifoWithReader:
      ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
      // With O_NONBLOCK the open for reading returns at once; without it the test would wait here
      // for a writer.
      if (c.thing == Thing::kFifoWithReader) reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
      break;
    case Thing::kSocket: {
      socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The address starts zeroed and its last byte is never written, so the path stays
      // terminated. The scratch path has to fit in sun_path, 108 bytes with the terminator on
      // Linux, for the socket to appear under the target's name.
      std::strncpy(address.sun_path, target.c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      break;
    }
    case Thing::kDirectory:
      fs::create_directory(target);
      break;
  }
  const struct stat before = StatOf(target);

  const FileResult result = SaveCandidate(target, DistinctWavesCandidate(), SaveFormat::kBank);

  EXPECT_EQ(result.error, FileError::kCannotWrite);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(result.path, target);
  const struct stat after = StatOf(target);
  // st_mode includes the file type, so a regular file put in the target's place shows here; the
  // inode number shows a replacement by something of the same kind, and st_rdev a changed device
  // number.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"wave.fxb"});
  if (reader >= 0) {
    std::uint8_t byte = 0;
    // On this non-blocking descriptor a read gives 0 when no writer has the FIFO open and -1 when
    // one does but has sent nothing. Only a positive count means that bytes arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the waiting reader was sent bytes";
    ::close(reader);
  }
  if (socket_fd >= 0) ::close(socket_fd);
}

INSTANTIATE_TEST_SUITE_P(
    Things, SaveRefuses,
    ::testing::Values(
        RefusedCase{"CharDevice", Thing::kCharDevice,
                    "it is a character device, not a regular file; nothing was written"},
        RefusedCase{"Fifo", Thing::kFifo, "it is a FIFO, not a regular file; nothing was written"},
        RefusedCase{"FifoWithWaitingReader", Thing::kFifoWithReader,
                    "it is a FIFO, not a regular file; nothing was written"},
        RefusedCase{"Socket", Thing::kSocket,
                    "it is a socket, not a regular file; nothing was written"},
        RefusedCase{"Directory", Thing::kDirectory,
                    "it is a directory, not a regular file; nothing was written"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// What a replaced file looked like afterwards, seen from the child that saved.
struct Kept {
  bool ok = false;
  std::string reason;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  ino_t inode = 0;
  bool new_bytes = false;
  bool old_bytes = false;
  bool link_new_bytes = false;  // the other hard link, where there is one
  std::vector<std::string> names;

  // The numbers share the first line, the reason has the second to itself even when empty, and
  // each name takes one more line. Neither a reason nor a name may contain a line break. The mode
  // travels in decimal, 0644 as 420, and is read back the same way.
  std::string Encode() const {
    std::ostringstream out;
    out << ok << ' ' << uid << ' ' << gid << ' ' << mode << ' ' << links << ' ' << inode << ' '
        << new_bytes << ' ' << old_bytes << ' ' << link_new_bytes << '\n'
        << reason << '\n';
    for (const std::string& name : names) out << name << '\n';
    return out.str();
  }
  static Kept Decode(const std::string& text) {
    Kept k;
    std::istringstream in(text);
    in >> k.ok >> k.uid >> k.gid >> k.mode >> k.links >> k.inode >> k.new_bytes >> k.old_bytes >>
        k.link_new_bytes;
    // Reading the last number stops in front of the line break. Were it not skipped, the reason
    // would come out empty and the real one would land among the names.
    in.ignore(1);
    std::getline(in, k.reason);
    std::string line;
    while (std::getline(in, line)) k.names.push_back(line);
    return k;
  }
};

struct KeepCase {
  const char* name;
  uid_t owner;  // of the existing file
  gid_t group;
  mode_t mode;
  bool hard_link;       // a second name for the file, "other.fxb"
  bool as_nobody;       // the save runs as the unprivileged user
  std::uint64_t limit;  // a file-size limit for the save, 0 for none
  bool saved;
  const char* reason;
};

void PrintTo(const KeepCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveKeeps : public ::testing::TestWithParam<KeepCase> {};

// The usual number of the user nobody on Linux; the rows use it as a group as well.
constexpr uid_t kNobody = 65534;

TEST_P(SaveKeeps, OwnerGroupModeAndLinks) {
  const KeepCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files other owners";
  ScratchDir dir;
  const fs::path folder = dir.Path() / "out";
  fs::create_directory(folder);
  // The sticky bit matters too: in such a folder an unprivileged user may not rename a file over
  // one that root owns, though anyone may create new names.
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);  // anyone may add files, as /tmp
  const fs::path target = folder / "wave.fxb";
  const fs::path other = folder / "other.fxb";
  WriteBytes(target, OldContent());
  ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
  // The mode is set after the owner because chown may clear the setgid bit, which the 02775 row
  // needs.
  ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
  if (c.hard_link) {
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
  }
  const ino_t inode_before = StatOf(target).st_ino;
  const Candidate candidate = DistinctWavesCandidate();

  // The save runs in a child because given-up privileges and a file-size limit hold for the whole
  // process and would otherwise carry over into later tests. Privileges are dropped first, then
  // the limit is set, then the file is saved.
  const ChildOutcome outcome = RunInChild([&](std::string* text) {
    if (c.as_nobody && !DropRootPrivileges(text)) return false;
    if (c.limit != 0 && !LimitFileSize(c.limit, text)) return false;
    const FileResult result = SaveCandidate(target, candidate, SaveFormat::kBank);
    Kept kept;
    kept.ok = result.ok();
    kept.reason = result.reason;
    const struct stat info = StatOf(target);
    kept.uid = info.st_uid;
    kept.gid = info.st_gid;
    kept.mode = info.st_mode & 07777;
    kept.links = info.st_nlink;
    kept.inode = info.st_ino;
    kept.new_bytes = ReadFileBytes(target) == FileBytes(candidate, SaveFormat::kBank);
    kept.old_bytes = ReadFileBytes(target) == OldContent();
    // Without a second link there is no such file to read and this is false; the parent looks at
    // it only in rows that have the link.
    kept.link_new_bytes = ReadFileBytes(other) == FileBytes(candidate, SaveFormat::kBank);
    kept.names = ListNames(folder);
    *text = kept.Encode();
    return true;
  });
  if (outcome.status == ChildOutcome::kCouldNotSetUp) GTEST_SKIP() << outcome.text;
  ASSERT_EQ(outcome.status, ChildOutcome::kRan) << outcome.text;
  const Kept kept = Kept::Decode(outcome.text);

  EXPECT_EQ(kept.ok, c.saved) << kept.reason;
  EXPECT_EQ(kept.reason, c.reason);
  EXPECT_EQ(kept.uid, c.owner);
  EXPECT_EQ(kept.gid, c.group);
  EXPECT_EQ(kept.mode, c.mode);
  EXPECT_EQ(kept.links, c.hard_link ? 2u : 1u);
  // Together these two demand one whole content or the other: a file cut short or mixed would
  // match neither and fail whatever the row expects.
  EXPECT_EQ(kept.new_bytes, c.saved);
  EXPECT_EQ(kept.old_bytes, !c.saved);
  if (c.hard_link) {
    EXPECT_EQ(kept.inode, inode_before) << "rewritten in place, not replaced";
    EXPECT_EQ(kept.link_new_bytes, c.saved);
  }
  std::vector<std::string> names = {"wave.fxb"};
  // The list is compared in order, and "other.fxb" sorts before "wave.fxb", so it goes in front.
  if (c.hard_link) names.insert(names.begin(), "other.fxb");
  EXPECT_EQ(kept.names, names) << "a temporary file or copy was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveKeeps,
    ::testing::Values(
        // Root may give the new file any owner: replaced by rename.
        KeepCase{"OtherUsersFileSavedByRoot", kNobody, kNobody, 0640, false, false, 0, true, ""},
        KeepCase{"SetgidBitKept", 0, kNobody, 02775, false, false, 0, true, ""},
        // A rename would split the links: rewritten in place.
        KeepCase{"HardLinkedFile", 0, 0, 0644, true, false, 0, true, ""},
        // nobody may write root's file but not give a file to root.
        KeepCase{"OwnerThatCannotBeGiven", 0, 0, 0666, false, true, 0, true, ""},
        // The bank does not fit under the limit; the old 1000 bytes go back.
        KeepCase{"InPlaceFailureUndone", 0, 0, 0644, true, false, 2000, false,
                 "File too large; the file was left as it was"}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

TEST(SaveTarget, NamesUpToTheLimitSave) {
  for (const std::size_t length : {5u, 200u, 241u, 242u, 250u, 255u}) {
    SCOPED_TRACE(std::to_string(length) + "-byte name");
    ScratchDir dir;
    const std::string name = std::string(length - 4, 'x') + ".dat";
    const fs::path target = dir.Path() / name;
    // Nothing is set up for the second pass: it replaces the file that the first one made, so
    // every length is tried both as a new name and as an existing one.
    for (const bool exists : {false, true}) {
      const FileResult result = SaveCandidate(target, DistinctWavesCandidate(), SaveFormat::kDump);
      ASSERT_TRUE(result.ok()) << (exists ? "replacing: " : "new: ") << result.reason;
      EXPECT_EQ(ReadFileBytes(target), FileBytes(DistinctWavesCandidate(), SaveFormat::kDump));
      EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{name});
    }
  }
  // Multi-byte characters are not cut in half in the temporary name.
  std::string wide;
  for (int i = 0; i < 84; ++i) wide += "\xE6\xB3\xA2";  // 252 bytes
  const std::string temp = TempName<char>(wide + ".x", 4194304, 0);
  EXPECT_LE(temp.size(), kNameLimit);
  // Taking off the ending and the leading dot leaves the part kept of the long name, which must be
  // whole three-byte characters. With a limit of 255, the 30-byte ending and the dot leave 224
  // bytes, so 222 may be used, which is 74 characters.
  EXPECT_EQ((temp.size() - std::string(".4194304-00000000.wavelode-tmp").size() - 1) % 3, 0u)
      << temp;

  // UTF-16 names (Windows): a surrogate pair is not split either.
  std::wstring pairs;
  for (int i = 0; i < 126; ++i) pairs += L"\xD83C\xDFB5";  // 252 units
  // The process number is the largest that fits in 32 bits, so its ten digits make the longest
  // ending. With a limit of 255 that leaves 221 units, an odd number, and a plain cut would split
  // a pair. Each unit is one wchar_t element here, so the check also works where wchar_t is wider
  // than 16 bits.
  const std::wstring wide_temp = TempName<wchar_t>(pairs + L".x", 4294967295u, 0);
  EXPECT_LE(wide_temp.size(), kNameLimit);
  const std::size_t kept =
      wide_temp.size() - std::wstring(L".4294967295-00000000.wavelode-tmp").size() - 1;
  EXPECT_EQ(kept % 2, 0u);
  EXPECT_EQ(TempNameProcess(wide_temp), std::optional<std::uint64_t>(4294967295u));
  EXPECT_EQ(TempNameProcess(BackupName<wchar_t>(pairs, 7, 0)), std::nullopt)
      << "a kept copy is never taken for a temporary file";
}

TEST(SaveTarget, WindowsReservedDeviceNamesAreKnownInEveryDisguise) {
  // An empty device means that the name is not reserved. Case, an extension and a space before the
  // dot make no difference, but only the part before the first dot counts, so "wave.nul" and
  // "x.CON.fxb" are ordinary names. COM0 and COM10 show that just one digit from 1 up belongs to a
  // port name.
  const struct {
    const wchar_t* name;
    const wchar_t* device;
  } cases[] = {
      {L"NUL", L"NUL"},         {L"nul", L"NUL"},       {L"CON.fxb", L"CON"},
      {L"com1", L"COM1"},       {L"LPT9.dat", L"LPT9"}, {L"aux .txt", L"AUX"},
      {L"conout$", L"CONOUT$"}, {L"COM0", L""},         {L"COM10", L""},
      {L"nul1.fxb", L""},       {L"wave.nul", L""},     {L"CONSOLE.fxb", L""},
      {L"x.CON.fxb", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReservedDeviceName(c.name), c.device)
        << std::string(c.name, c.name + std::wcslen(c.name));
  }
}

// Gives a process number that no longer runs. Waiting for the child matters, as an ended child
// still occupies its number until then. _exit keeps the child from running the test program's exit
// handlers or flushing its copied output buffers.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(SaveTarget, RemovesOnlyStaleTemporaryFilesOfOurs) {
  ScratchDir dir;
  const pid_t ended = EndedProcess();
  // Both endings have the form of our temporary names, with a process number and eight hex digits;
  // they differ only in whether that process still runs.
  const std::string dead = "." + std::to_string(ended) + "-0123abcd.wavelode-tmp";
  const std::string live = "." + std::to_string(::getpid()) + "-0123abcd.wavelode-tmp";
  const struct {
    std::string name;
    // Old files are dated back to twice the stale age; the others keep the time at which they were
    // just written.
    bool old;
    bool stays;
  } files[] = {
      {".wave.fxb" + dead, true, false},
      {".other.dat" + dead, true, false},      // any target's: the folder is tidied
      {".wave.fxb" + dead + "x", true, true},  // not our naming
      {".fresh.fxb" + dead, false, true},      // a save on another machine may be writing it
      {".wave.fxb" + live, true, true},        // its process is still running
      {"wave.fxb" + std::string(".1-0123abcd.wavelode-old"), true,
       true},  // a kept copy of old contents
  };
  for (const auto& f : files) {
    WriteBytes(dir.Path() / f.name, {1, 2, 3});
    if (f.old) {
      // Access and modification time are both moved back, well past the limit, so the time the
      // test itself takes cannot change the outcome.
      const utimbuf times{std::time(nullptr) - 2 * kStaleTempSeconds,
                          std::time(nullptr) - 2 * kStaleTempSeconds};
      ASSERT_EQ(::utime((dir.Path() / f.name).c_str(), &times), 0);
    }
  }

  // Tidying up is part of an ordinary save, so saving wave.fxb is what removes the stale files,
  // including the one made for other.dat.
  ASSERT_TRUE(
      SaveCandidate(dir.Path() / "wave.fxb", DistinctWavesCandidate(), SaveFormat::kBank).ok());

  for (const auto& f : files) {
    EXPECT_EQ(fs::exists(dir.Path() / f.name), f.stays) << f.name;
  }
}

}  // namespace
}  // namespace wavelode::test
