// The edges users reach with wavelode-cli, one case per way in: saves onto
// things that are not files, failing and changing sources, pipes and FIFOs,
// long names, what a killed save left, names that could command a terminal,
// folders too deep for whole paths or closed to the user, and a
// confirmation that cannot be printed. Each case checks the exit
// status, the exact output on both streams, and that nothing else changed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#endif

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "export/FileBytes.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// The order in which directory_iterator yields entries is unspecified, so the names are sorted
// before they are compared with a fixed list. The listing covers one level, dot files included, so
// a temporary file left beside a target would show up as an extra name.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a case prepared, ran and expects.
struct Expected {
  // The lists below fill these members by position, so their order must stay as it is. `names` is
  // compared as a whole vector and therefore has to be given in the byte order that Names() sorts
  // into.
  int exitStatus;
  std::string out;
  std::string err;
  std::vector<std::string> names;  // the scratch folder's entries afterwards
};

// One row of a table. `name` also becomes the last part of the test's name, so it has to be unique
// within its table and made of letters, digits and underscores.
struct EdgeCase {
  const char* name;
  // Prepares the folder, runs the CLI, checks what only this case can, and
  // returns what the run gave and what it should have given. Empty `skip`
  // unless the case cannot run here.
  std::function<void(const fs::path& dir, CliRun* run, Expected* expected, std::string* skip)> body;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, the
// value would be shown as a dump of the struct's raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* out) {
  *out << c.name;
}

class CliEdge : public ::testing::TestWithParam<EdgeCase> {
 protected:
  // Runs the body, then makes the four comparisons that the cases share. A body therefore has to
  // fill `run` and all of `expected`, unless it sets `skip`. The folder is declared first, so it
  // still exists when its entries are listed at the end.
  void RunCase() {
    TempDir dir;
    CliRun run;
    Expected expected;
    std::string skip;
    GetParam().body(dir.Path(), &run, &expected, &skip);
    // This has to come before the comparisons, since a skipped case leaves `run` and `expected`
    // unfilled. GTEST_SKIP returns from this function, so nothing below it runs.
    if (!skip.empty()) GTEST_SKIP() << skip;
    // The run's stderr is attached because a wrong status is usually explained there.
    EXPECT_EQ(run.exitStatus, expected.exitStatus) << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(Names(dir.Path()), expected.names);
  }
};

TEST_P(CliEdge, ExitStatusMessagesAndNothingElseChanged) {
  RunCase();
}

// The confirmation of a save of the example's best candidate to `target`.
std::string SavedLine(const fs::path& target, const char* as) {
  // Takes the example's values as fixed: its best candidate lies at offset 2345, which is 0x929 in
  // hexadecimal. `as` is the description that ends the line, such as "a raw dump, 256 bytes".
  return "saved rank 1 of " + (SourceDir() / "examples/example.bin").string() +
         " (offset 2345 (0x929), index 732) to " + target.string() + " as " + as + "\n";
}

const EdgeCase kCases[] = {
    {"SaveIntoAMissingFolderSaysSoOnce",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // Three ranks are asked for, and all three would fail for the same missing folder. The
       // expected text holds a single message, naming the file of rank 1 by its offset 0x929, so a
       // message per rank would fail the comparison.
       const std::string missing = Shown(dir / "nodir");
       *run = RunCli({"save", (SourceDir() / "examples/example.bin").string(), "-d", missing,
                      "--rank", "1,2,3"});
       *expected = {2,
                    "",
                    "wavelode-cli: " + Shown(dir / "nodir" / "example.bin-0x929.dat") +
                        ": cannot write: cannot create a temporary file in the folder " + missing +
                        ": " + NoSuchFolderText() + "; nothing was written\n",
                    {}};
     }},
    {"Row5LongTargetNameSaves",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // The name itself fits the usual limit of 255 bytes. A temporary name of the form seen in
       // the Row7 case would not: it adds 24 characters and the process number to the target's
       // name, so 250 bytes would become at least 275.
       const std::string name = std::string(246, 'x') + ".dat";  // 250 bytes
       *run = RunCli(
           {"save", (SourceDir() / "examples/example.bin").string(), "-o", (dir / name).string()});
       // Checks the size on disk as well, because the confirmation line alone would not prove that
       // the whole dump arrived under the long name.
       EXPECT_EQ(fs::file_size(dir / name), 256u);
       *expected = {0, SavedLine(dir / name, "a raw dump, 256 bytes"), "", {name}};
     }},
};

// The first argument is the prefix of the test names. The lambda replaces GoogleTest's default
// suffix, a running number, so that a case can be picked by name with a filter.
INSTANTIATE_TEST_SUITE_P(ExactOutputAndNothingElseChanged, CliEdge, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return info.param.name;
                         });

#ifndef _WIN32
// The edges reached through devices, FIFOs, /proc, fork, hard and symbolic
// links, permission bits, /dev/full, bash and strace.
class CliEdgePosix : public CliEdge {};

// A TEST_P body belongs to the fixture it names and is not inherited by a derived one, so this
// suite needs its own, although it does the same as the one for CliEdge.
TEST_P(CliEdgePosix, ExitStatusMessagesAndNothingElseChanged) {
  RunCase();
}

// A source with two candidates, one in each of the first two read windows
// of the search (512 KiB of offsets each), so that reads after the first
// matter.
Bytes TwoWindowSource() {
  // A window of 512 KiB spans 524288 offsets. The block at 1000 lies in the first and the one at
  // 550000 in the second, which ends beyond the 600000 bytes of the source. Moving either block
  // across 524288 would defeat the cases that depend on a later read.
  return WithBlocks(600000, {{1000, RotatedRamps(3)}, {550000, RotatedRamps(4)}});
}

// Runs `script` under bash with $1 the CLI and $2 the scratch folder.
CliRun Bash(const std::string& script, const fs::path& dir) {
  // Bash takes the first word after the script as $0. The extra "bash" fills that place, so that
  // the CLI's path becomes $1 and the folder $2.
  return RunProgram("bash", {"-c", script, "bash", WAVELODE_CLI_PATH, dir.string()});
}

// Asks for the version, which needs no program to trace. Cases that inject delays or errors into
// system calls are skipped where this fails.
bool HaveStrace() {
  return RunProgram("strace", {"-V"}).exitStatus == 0;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The CLI
  // can be started right after the call and finds the complete file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A chain of folders named "d", `depth` deep below `dir`, made and removed
// through folder descriptors: its deepest paths are too long for any call
// that takes a whole path. `files` maps depths to files written there.
void MakeDeepChain(const fs::path& dir, int depth,
                   const std::vector<std::pair<int, Bytes>>& files) {
  // Steps down one level at a time with calls relative to the current descriptor, so no path
  // longer than "d" or "sets.bin" reaches the system below `dir`. The parent is closed once its
  // child is open, which keeps at most two folders open however deep the chain is.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  // The fatal assertions return from this helper alone, which is why it has to return void.
  ASSERT_GE(fd, 0);
  for (int level = 1; level <= depth; ++level) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0) << std::strerror(errno);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    // Depth 1 is the first "d" below `dir`. A file at depth 2500 thus has a path of 2500 times
    // "/d", which is 5000 bytes, plus "/sets.bin" after the path of `dir`.
    for (const auto& [at, bytes] : files) {
      if (at != level) continue;
      // O_EXCL makes the creation fail if the name is already there, for example when `files`
      // lists the same depth twice.
      const int out = ::openat(fd, "sets.bin", O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(out, 0);
      EXPECT_EQ(::write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(out);
    }
  }
  ::close(fd);
}

// Goes down first, keeping the descriptors, and then works back up from the deepest one. The order
// matters because a folder can be removed only when it is empty: at each step "sets.bin" goes
// first, then the folder itself through its parent's descriptor. Most levels have no "sets.bin",
// so a failure to unlink it is ignored.
void RemoveDeepChain(const fs::path& dir, int depth) {
  std::vector<int> fds{::open(dir.c_str(), O_RDONLY | O_DIRECTORY)};
  for (int level = 1; level <= depth && fds.back() >= 0; ++level)
    fds.push_back(::openat(fds.back(), "d", O_RDONLY | O_DIRECTORY));
  for (std::size_t k = fds.size() - 1; k > 0; --k) {
    ::unlinkat(fds[k], "sets.bin", 0);
    ::close(fds[k]);
    ::unlinkat(fds[k - 1], "d", AT_REMOVEDIR);
  }
  ::close(fds[0]);
}

// The summary's time varies from run to run.
std::string WithoutTime(const std::string& err) {
  // The pattern is tied to the end of the text, so just the closing time is replaced: " in 0.03
  // s\n" becomes " in T s\n". Text without such an ending comes back unchanged and then differs
  // from an expected summary.
  return std::regex_replace(err, std::regex(" in [0-9.]+ s\n$"), " in T s\n");
}

const EdgeCase kPosixCases[] = {
    {"Row1SaveOntoDeviceNodeRefused",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string* skip) {
       const fs::path node = dir / "n";
       // Making a device node usually takes root's rights, so a refusal here skips the case
       // instead of failing it.
       if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
         *skip = std::string("cannot make a device node: ") + std::strerror(errno);
         return;
       }
       const std::string source = dir.string() + "/source.bin";
       fs::copy_file(SourceDir() / "examples/example.bin", source);
       *run = RunCli({"save", source, "-o", node.string()});
       // lstat looks at the name itself without following a link. Type and device number are both
       // checked, which shows that the node was neither replaced by a regular file nor by another
       // device.
       struct stat info {};
       ::lstat(node.c_str(), &info);
       EXPECT_TRUE(S_ISCHR(info.st_mode));
       EXPECT_EQ(info.st_rdev, makedev(1, 3));
       *expected = {2,
                    "",
                    "wavelode-cli: " + node.string() +
                        ": cannot write: it is a character device, not a regular file; nothing was "
                        "written\n",
                    {"n", "source.bin"}};
     }},
    {"Row1SaveOntoFifoWithWaitingReaderRefused",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       const fs::path fifo = dir / "f.fxb";
       ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
       // Without O_NONBLOCK this open would wait for a writer and hang the test. With a reader
       // present, a writer's open would succeed at once, so the CLI has to refuse because of the
       // file's type and not because nobody is listening.
       const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
       *run =
           RunCli({"save", (SourceDir() / "examples/example.bin").string(), "-o", fifo.string()});
       char byte = 0;
       // Bytes written to the FIFO would stay in its buffer after the CLI has ended, as this
       // reader is still open. A result of 0 means end of file with nothing sent, and a negative
       // one that nothing could be read.
       EXPECT_LE(::read(reader, &byte, 1), 0) << "the reader was sent bytes";
       ::close(reader);
       EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
       *expected = {2,
                    "",
                    "wavelode-cli: " + fifo.string() +
                        ": cannot write: it is a FIFO, not a regular file; nothing was written\n",
                    {"f.fxb"}};
     }},
    {"Row2ReadErrorAtTheStartIsAnError",
     [](const fs::path&, CliRun* run, Expected* expected, std::string*) {
       *run = RunCli({"scan", "/proc/self/mem"});
       *expected = {2, "", "wavelode-cli: /proc/self/mem: cannot read: Input/output error\n", {}};
     }},
    {"Row2InjectedReadErrorLaterIsAnError",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string* skip) {
       if (!HaveStrace()) {
         *skip = "strace is not installed";
         return;
       }
       const std::string file = (dir / "BIG.bin").string();
       // The source has to be long enough for a second read: `when=2` lets the first pread64 of
       // this file succeed and fails the second with EIO. The block at 1000 comes early in the
       // file, yet the expected stdout is empty, so no partial report may be printed.
       WriteFile(file, TwoWindowSource());
       // -P: only reads of the source count; LeakSanitizer cannot run under ptrace.
       *run = RunProgram(
           "env", {"ASAN_OPTIONS=detect_leaks=0", "strace", "-o", "/dev/null", "-P", file, "-e",
                   "inject=pread64:error=EIO:when=2", WAVELODE_CLI_PATH, "scan", file});
       *expected = {
           2, "", "wavelode-cli: " + file + ": cannot read: Input/output error\n", {"BIG.bin"}};
     }},
    {"Row3PipeReadAsAStream",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       const fs::path file = dir / "s.bin";
       WriteFile(file, TwoWindowSource());
       // The report on the regular file serves as the reference for the same bytes read through a
       // pipe, where seeking is impossible.
       const std::string fileReport = RunCli({"scan", file.string()}).out;
       // Checks the reference itself first. Otherwise a search that missed the second block in
       // both ways of reading would still give matching reports.
       ASSERT_NE(fileReport.find(": 600000 bytes, 2 candidates (distinct: "), std::string::npos)
           << fileReport;
       // The report starts with the source's name, which differs between the runs below, so the
       // comparison uses what follows it. Bash chooses the number in /dev/fd/N for a process
       // substitution, hence the sed that puts SUBST in its place.
       const std::string tail = fileReport.substr(file.string().size());
       *run = Bash(
           "cat \"$2/s.bin\" | \"$1\" scan /dev/stdin && \"$1\" scan <(cat \"$2/s.bin\") | sed "
           "'s|^/dev/fd/[0-9]*|SUBST|'"
           " && cat \"$2/s.bin\" | \"$1\" scan - && cat \"$2/s.bin\" | \"$1\" scan --window -",
           dir);
       // The fourth scan uses --window, so it is compared with a file report made with the same
       // option instead of `tail`.
       const std::string windowReport = RunCli({"scan", "--window", file.string()}).out;
       *expected = {0,
                    "/dev/stdin" + tail + "SUBST" + tail + "(standard input)" + tail +
                        "(standard input)" + windowReport.substr(file.string().size()),
                    "",
                    {"s.bin"}};
     }},
    {"Row4FifoWithoutWriterReadsAsEmptyAtOnce",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       const fs::path fifo = dir / "f";
       // A plain blocking open of a FIFO waits until a writer appears. The `timeout` of 5 seconds
       // turns such a hang into its own exit status, 124, which differs from the expected 1.
       ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
       *run = RunProgram("timeout", {"5", WAVELODE_CLI_PATH, "scan", fifo.string()});
       *expected = {1,
                    fifo.string() + ": 0 bytes, 0 candidates (distinct: 0 accepted, 0 kept)\n",
                    "",
                    {"f"}};
     }},
    {"Row6HardLinkedTargetKeepsItsLinks",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       const fs::path target = dir / "w.dat";
       // The old content is 3 bytes long, so the 256 bytes checked below can come only from the
       // save.
       std::ofstream(target) << "old";
       ASSERT_EQ(::link(target.c_str(), (dir / "other.dat").c_str()), 0);
       *run =
           RunCli({"save", (SourceDir() / "examples/example.bin").string(), "-o", target.string()});
       // Both names must still lead to one file. A save that renamed a new file over the target
       // would leave a link count of 1, with the 3 old bytes under the other name.
       EXPECT_EQ(fs::hard_link_count(target), 2u);
       EXPECT_EQ(fs::file_size(dir / "other.dat"), 256u)
           << "the other name still shows the old bytes";
       *expected = {0, SavedLine(target, "a raw dump, 256 bytes"), "", {"other.dat", "w.dat"}};
     }},
    {"Row7StaleTemporaryFileOfAKilledSaveRemoved",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // Obtains the number of a process that has surely ended. The child leaves through _exit,
       // which runs none of the test program's exit handlers, and waitpid reaps it, since an
       // unreaped child would still count as an existing process.
       const pid_t child = ::fork();
       if (child == 0) ::_exit(0);
       ::waitpid(child, nullptr, 0);
       const fs::path stale = dir / (".w.dat." + std::to_string(child) + "-0123abcd.wavelode-tmp");
       std::ofstream(stale) << "half";
       // Sets the file's times back by 3600 seconds, so that neither the process number in its
       // name nor its age suggests a save still under way.
       const utimbuf old{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
       ASSERT_EQ(::utime(stale.c_str(), &old), 0);
       *run = RunCli({"save", (SourceDir() / "examples/example.bin").string(), "-o",
                      (dir / "w.dat").string()});
       *expected = {0, SavedLine(dir / "w.dat", "a raw dump, 256 bytes"), "", {"w.dat"}};
     }},
    {"Row8SourceTruncatedDuringTheSearchWarns",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string* skip) {
       if (!HaveStrace()) {
         *skip = "strace is not installed";
         return;
       }
       const fs::path file = dir / "shrinks.bin";
       // The cut at 70000 bytes falls between the two blocks: the one at 1000 stays and the one at
       // 550000 is lost. The script finds the CLI as strace's child and waits until its open files
       // include the source, because a cut before that would simply give a smaller file with no
       // change to warn about.
       WriteFile(file, TwoWindowSource());
       // The first read is held back three seconds; the file is cut to 70000
       // bytes once the CLI has it open, so the search meets its new end.
       *run = Bash(
           "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -P \"$2/shrinks.bin\" -e "
           "inject=pread64:delay_enter=3000000:when=1 \"$1\" scan \"$2/shrinks.bin\" & s=$!\n"
           "for i in $(seq 500); do c=$(pgrep -P $s); [ -n \"$c\" ] && ls -l /proc/$c/fd "
           "2>/dev/null | grep -q shrinks && break; sleep 0.01; done\n"
           "sleep 0.2; truncate -s 70000 \"$2/shrinks.bin\"; wait $s",
           dir);
       // The report keeps the size measured at the start; only the first
       // candidate was within the bytes read.
       const std::string name = file.string();
       // The size is the one before the cut, 600000, while the candidate count has dropped from 2
       // to 1.
       const std::string head = name + ": 600000 bytes, 1 candidate (distinct: ";
       EXPECT_EQ(run->out.substr(0, head.size()), head);
       EXPECT_NE(run->out.find(" kept)\n\nrank 1: offset 1000 (0x3E8), index "), std::string::npos)
           << run->out;
       *expected = {0, run->out, "", {"shrinks.bin"}};
       // The report's index and scores are not fixed here, so `expected` takes the output of the
       // run itself; the two checks above cover the parts that matter. The warning is compared in
       // full, and the status stays 0 because a candidate was found.
       expected->err = "wavelode-cli: " + name +
                       ": warning: the file changed size during the search (600000 bytes when "
                       "opened, 70000 bytes now)\n";
     }},
    {"Row8NamesWithControlCharactersEscaped",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // A backslash is doubled, so that "\\n" in a name is no newline.
       const std::string odd = "a\nb\\n\x1B[2J.bin";
       // This file exists and holds one byte, so its name appears in the report on stdout. The
       // second name, with a carriage return, is not created and appears in an error on stderr, so
       // escaping is checked on both streams.
       std::ofstream(dir / odd) << "x";
       *run = RunCli(
           {"scan", "-v", (dir / odd).string(), (dir / ("gone\r" + std::string(".bin"))).string()});
       run->err = WithoutTime(run->err);
       *expected = {2,
                    dir.string() +
                        "/a\\nb\\\\n\\x1B[2J.bin: 1 byte, 0 candidates (distinct: 0 accepted, 0 "
                        "kept)\n",
                    "wavelode-cli: " + dir.string() +
                        "/gone\\r.bin: No such file or directory\n"
                        "scanned 2 files: 0 with sets, 1 with errors; 1 byte in T s\n",
                    {odd}};
     }},
    {"ExportOfAnUnreadableSourceIsAReadError",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       *run = RunCli({"export", "/proc/self/mem", "-o", (dir / "set.fuw").string()});
       *expected = {2, "", "wavelode-cli: /proc/self/mem: cannot read: Input/output error\n", {}};
     }},
    {"OffsetBeyondTheEndOfAPipe",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       *run = Bash("cat '" + (SourceDir() / "examples/example.bin").string() +
                       "' | \"$1\" export --offset 99999 /dev/stdin -o \"$2/set.wt\"",
                   dir);
       *expected = {2,
                    "",
                    "wavelode-cli: /dev/stdin: no whole block at offset 99999 (0x1869F): the "
                    "source has 6144 bytes\n",
                    {}};
     }},
    {"ExportedNamesWithControlCharactersEscaped",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // The escape byte belongs to the real file name. The expected output shows it as the four
       // characters \x1B, while the folder listing must still contain the raw byte.
       const std::string odd = "o\x1B[2J.fuw";
       *run = RunCli(
           {"export", (SourceDir() / "examples/example.bin").string(), "-o", (dir / odd).string()});
       std::string out = "exported rank 1 of " + (SourceDir() / "examples/example.bin").string() +
                         " (offset 2345 (0x929), index 732) as fuw:\n";
       std::vector<std::string> names;
       // One set becomes eight files, with the number placed before the extension. Single digits
       // keep the names in sorted order as they are added, as the comparison with Names()
       // requires.
       for (int n = 1; n <= 8; ++n) {
         out += "  " + dir.string() + "/o\\x1B[2J-" + std::to_string(n) + ".fuw (169 bytes)\n";
         names.push_back("o\x1B[2J-" + std::to_string(n) + ".fuw");
       }
       *expected = {0, out, "", names};
     }},
    {"FolderWalkReachesTheBottomOfADeepTree",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // 3,000 folders: paths of 5,000 and 6,000 bytes, past the system's limit.
       const Bytes sets = WithBlocks(4000, {{700, RotatedRamps(3)}});
       // Both files have the same 4000 bytes, which gives the 8000 bytes of the summary.
       MakeDeepChain(dir, 3000, {{2500, sets}, {2999, sets}});
       *run = RunCli({"scan", "-r", "--files-with-sets", dir.string()});
       // The chain has to go before RunCase lists the folder, as the case expects it to be empty.
       RemoveDeepChain(dir, 3000);
       run->err = WithoutTime(run->err);
       std::string chain;
       // Builds the path of the file at depth 2999, which is 5998 bytes of "/d". Its first 5000
       // bytes are the path at depth 2500. The deeper file is expected first, so the walk has to
       // enter "d" before it reports "sets.bin" beside it.
       for (int level = 1; level <= 2999; ++level) chain += "/d";
       *expected = {0,
                    dir.string() + chain + "/sets.bin\n" + dir.string() + chain.substr(0, 5000) +
                        "/sets.bin\n",
                    "scanned 2 files: 2 with sets; 8000 bytes in T s\n",
                    {}};
     }},
    {"FolderWalkNamesWhatItCannotRead",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       // As nobody: root could read the folder that is closed to everyone.
       const fs::path closed = dir / "a-closed";
       fs::create_directory(closed);
       // Written before the folder is closed, since an ordinary user could not create it
       // afterwards. Its 10 bytes must not appear in the summary's total.
       WriteFile(closed / "hidden.bin", OrdinaryBytes(10));
       fs::permissions(closed, fs::perms::none);
       // A link to itself cannot be resolved and gives the error about too many levels, whereas
       // the next one points to a name that does not exist.
       fs::create_symlink("b-loop", dir / "b-loop");
       fs::create_symlink("nowhere", dir / "c-dangling");
       fs::create_directory(dir / "d");
       WriteFile(dir / "d/plain.bin", OrdinaryBytes(700));
       WriteFile(dir / "d/sets.bin", WithBlocks(4000, {{700, RotatedRamps(3)}}));
       // Points back to the scratch folder, so a walk that followed it would meet the same tree
       // again. It is expected to be passed over silently: the 2 unreadable entries are b-loop and
       // c-dangling, and the 4700 bytes are plain.bin's 700 and sets.bin's 4000, counted once.
       fs::create_symlink("..", dir / "d/up");
       CliRunOptions options;
       options.asUnprivilegedUser = ::geteuid() == 0;
       *run = RunCli({"scan", "-r", "--files-with-sets", dir.string()}, options);
       // Gives the owner access again, without which an ordinary user could not empty and remove
       // this folder.
       fs::permissions(closed, fs::perms::owner_all);
       run->err = WithoutTime(run->err);
       const std::string d = dir.string();
       *expected = {2,
                    d + "/d/sets.bin\n",
                    "wavelode-cli: " + d +
                        "/a-closed: cannot read the folder: Permission denied\n"
                        "wavelode-cli: " +
                        d +
                        "/b-loop: cannot examine: Too many levels of symbolic links\n"
                        "wavelode-cli: " +
                        d +
                        "/c-dangling: cannot examine: No such file or directory\n"
                        "scanned 2 files: 1 with sets; 1 folder and 2 entries could not be read; "
                        "4700 bytes in T s\n",
                    {"a-closed", "b-loop", "c-dangling", "d"}};
     }},
    {"Row9SavedButConfirmationUnwritable",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       const fs::path target = dir / "w.fxb";
       CliRunOptions options;
       // Writes to /dev/full fail as if the disk had no space left, so the save itself succeeds
       // and the line that confirms it does not.
       options.stdoutFile = "/dev/full";
       *run =
           RunCli({"save", (SourceDir() / "examples/example.bin").string(), "-o", target.string()},
                  options);
       // The file must be complete although the exit status is 2, as the message claims that it
       // was saved.
       EXPECT_EQ(fs::file_size(target), 3484u);
       *expected = {
           2,
           "",
           "wavelode-cli: cannot write to standard output; " + target.string() + " was saved\n",
           {"w.fxb"}};
     }},
    {"ExportSavedButConfirmationUnwritable",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       CliRunOptions options;
       options.stdoutFile = "/dev/full";
       *run = RunCli({"export", (SourceDir() / "examples/example.bin").string(), "-o",
                      (dir / "w.fuw").string()},
                     options);
       std::vector<std::string> names;
       // The message names the output as it was given, w.fuw, whereas the folder holds the eight
       // numbered files made from it.
       for (int n = 1; n <= 8; ++n) names.push_back("w-" + std::to_string(n) + ".fuw");
       *expected = {2, "",
                    "wavelode-cli: cannot write to standard output; the export to " +
                        (dir / "w.fuw").string() + " was saved\n",
                    names};
     }},
    {"ListenSavedButConfirmationUnwritable",
     [](const fs::path& dir, CliRun* run, Expected* expected, std::string*) {
       CliRunOptions options;
       // The sound file goes to the scratch folder and is unaffected by the full device, so w.wav
       // has to be there in spite of status 2.
       options.stdoutFile = "/dev/full";
       *run = RunCli({"listen", (SourceDir() / "examples/example.bin").string(), "-o",
                      (dir / "w.wav").string()},
                     options);
       *expected = {2,
                    "",
                    "wavelode-cli: cannot write to standard output; " + (dir / "w.wav").string() +
                        " was saved\n",
                    {"w.wav"}};
     }},
};

INSTANTIATE_TEST_SUITE_P(ExactOutputAndNothingElseChanged, CliEdgePosix,
                         ::testing::ValuesIn(kPosixCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return info.param.name;
                         });
#endif

}  // namespace
}  // namespace wavelode::test
