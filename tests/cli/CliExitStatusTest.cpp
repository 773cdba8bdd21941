// Exit status and error messages of wavelode-cli for each kind of outcome:
// found, nothing found, unusable input, bad usage, failed save.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

// What a case may use: a folder and two sources in it, both written by ExpectEachOutcome. The
// folder is made anew for each case, so files that one case adds cannot affect another.
struct Files {
  TempDir dir;
  std::string found;  // one candidate
  std::string plain;  // ordinary data, none
};

// What a case's `make` returns: the command line, what stderr must contain, and how to run it.
// With no fragments, stderr is still checked for being empty or not, by the rule at the end of
// ExpectEachOutcome.
struct Invocation {
  std::vector<std::string> args;
  std::vector<std::string> errFragments;  // each must appear on stderr
  CliRunOptions options;
};

struct ExitCase {
  const char* name;
  // A function instead of a fixed command line, because the paths are known only once the case's
  // folder exists. It may also create further files there before the CLI runs.
  std::function<Invocation(const Files&)> make;
  int exitStatus;
};

// A wrong line of a command points to that command's help; any other to the overview.
Invocation Usage(std::vector<std::string> args) {
  // The test for an empty list has to come first, since args[0] is read after it.
  const bool command =
      !args.empty() && (args[0] == "scan" || args[0] == "save" || args[0] == "export" ||
                        args[0] == "show" || args[0] == "listen");
  // Built before `args` is moved from below. The leading newline requires a line before the hint,
  // so a hint without a message fails. {"scan", "--json"} expects "help scan" in it, while
  // "frobnicate" or no arguments at all expects "--help".
  std::string tryHelp = command
                            ? "\nTry 'wavelode-cli help " + args[0] + "' for more information.\n"
                            : "\nTry 'wavelode-cli --help' for more information.\n";
  return {std::move(args), {tryHelp}, {}};
}

// Built on the first call and then shared. The rows hold functions, so no file is made until a row
// is run.
const std::vector<ExitCase>& Cases() {
  static const std::vector<ExitCase> cases = {
      {"found",
       [](const Files& f) {
         return Invocation{{"scan", f.found}, {}, {}};
       },
       0},
      {"nothing found",
       [](const Files& f) {
         return Invocation{{"scan", f.plain}, {}, {}};
       },
       1},
      {"empty file",
       [](const Files& f) {
         return Invocation{{"scan", f.dir.Write("empty.bin", {}).string()}, {}, {}};
       },
       1},
      {"one of two found",
       [](const Files& f) {
         // Status 0 although one file has no sets: a single find is enough. More than one file
         // brings a summary on stderr, so this successful case has a fragment.
         return Invocation{{"scan", f.plain, f.found}, {"scanned 2 files: 1 with sets; "}, {}};
       },
       0},
      {"file named like an option after --",
       [](const Files& f) {
         // The CLI runs inside the folder so that the name can be given bare. With the folder's
         // path in front it would not start with a dash and could not be mistaken for an option.
         f.dir.Write("-w.bin", ReadBytes(f.found));
         return Invocation{{"scan", "--", "-w.bin"}, {}, InDirectory(f.dir.Path())};
       },
       0},
      {"missing file",
       [](const Files& f) {
         const std::string path = (f.dir.Path() / "missing.bin").string();
         return Invocation{
             {"scan", path}, {"wavelode-cli: " + path + ": " + NoSuchFileText() + "\n"}, {}};
       },
       2},
      {"directory",
       [](const Files& f) {
         const std::string path = f.dir.Path().string();
         // Two separate fragments leave the wording between the path and "directory" open.
         return Invocation{{"scan", path}, {"wavelode-cli: " + path + ": ", "directory"}, {}};
       },
       2},
      {"too large (2 GiB, sparse)",
       [](const Files& f) {
         const std::string path = f.dir.Write("huge.bin", {}).string();
         // Extends the empty file to 2147483648 bytes without writing data, so it takes hardly any
         // disk space where sparse files are supported. The shift is done in uintmax_t because the
         // result does not fit a 32-bit int.
         std::filesystem::resize_file(path, std::uintmax_t{1} << 31);
         return Invocation{{"scan", path}, {"wavelode-cli: " + path + ": too large"}, {}};
       },
       2},
      {"found, then an error",
       [](const Files& f) {
         // The error outweighs the find, so the status is 2 and not 0. No text is given, but
         // status 2 alone requires something on stderr.
         return Invocation{{"scan", f.found, "/nonexistent"}, {}, {}};
       },
       2},
      {"no arguments", [](const Files&) { return Usage({}); }, 2},
      {"unknown command",
       [](const Files& f) {
         return Usage({"frobnicate", f.found});
       },
       2},
      {"scan without files",
       [](const Files&) {
         return Usage({"scan", "--json"});
       },
       2},
      {"unknown option",
       [](const Files& f) {
         return Usage({"scan", "--bogus", f.found});
       },
       2},
      {"rank given to scan",
       [](const Files& f) {
         return Usage({"scan", f.found, "--rank", "1"});
       },
       2},
      {"save without output",
       [](const Files& f) {
         return Usage({"save", f.found});
       },
       2},
      {"save with output lacking its value",
       [](const Files& f) {
         return Usage({"save", f.found, "-o"});
       },
       2},
      {"save of two files",
       [](const Files& f) {
         return Usage({"save", f.found, f.plain, "-o", "x.dat"});
       },
       2},
      {"rank zero",
       [](const Files& f) {
         return Usage({"save", f.found, "-o", "x.dat", "--rank", "0"});
       },
       2},
      {"rank not a number",
       [](const Files& f) {
         // The digit at the start must not be enough: "2x" has to be refused as a whole and not
         // read as rank 2.
         return Usage({"save", f.found, "-o", "x.dat", "-r", "2x"});
       },
       2},
      {"rank out of range",
       [](const Files& f) {
         // The line itself is well formed, so a message of its own is expected instead of the hint
         // to the help. The source has one block, hence "1 candidate".
         return Invocation{{"save", f.found, "--rank=5", "-o", (f.dir.Path() / "x.dat").string()},
                           {"wavelode-cli: rank 5 out of range: " + f.found + " has 1 candidate\n"},
                           {}};
       },
       2},
      {"save with nothing to save",
       [](const Files& f) {
         // Nothing to save counts as nothing found, with status 1, but unlike a scan of the same
         // file it must say so on stderr.
         return Invocation{
             {"save", f.plain, "-o", (f.dir.Path() / "x.dat").string()}, {"no candidates"}, {}};
       },
       1},
      {"output in a missing folder",
       [](const Files& f) {
         const std::string out = (f.dir.Path() / "no-such-folder" / "x.dat").string();
         return Invocation{
             {"save", f.found, "-o", out}, {"wavelode-cli: " + out + ": cannot write: "}, {}};
       },
       2},
      {"output is a folder",
       [](const Files& f) {
         const std::string out = f.dir.Path().string();
         return Invocation{
             {"save", f.found, "--output", out}, {"wavelode-cli: " + out + ": cannot write: "}, {}};
       },
       2},
      {"export with both rank and offset",
       [](const Files& f) {
         return Usage({"export", f.found, "-r", "1", "--offset", "300", "-o", "x.wt"});
       },
       2},
      {"export without output",
       [](const Files& f) {
         return Usage({"export", f.found});
       },
       2},
      {"offset not a number",
       [](const Files& f) {
         // A prefix with no digits after it is no number, so it must not pass as 0.
         return Usage({"show", f.found, "--offset", "0x"});
       },
       2},
      {"offset of 2 GiB",
       [](const Files& f) {
         // 2147483648 is 2 to the power of 31, the same bound as the file size refused above.
         return Usage({"show", f.found, "--offset=2147483648"});
       },
       2},
      {"svg given to save",
       [](const Files& f) {
         return Usage({"save", f.found, "-o", "x.dat", "--svg", "x"});
       },
       2},
      {"format given to save",
       [](const Files& f) {
         return Usage({"save", f.found, "-o", "x.dat", "--format", "wt"});
       },
       2},
      {"offset given to scan",
       [](const Files& f) {
         return Usage({"scan", f.found, "--offset", "0"});
       },
       2},
      {"listen without output",
       [](const Files& f) {
         return Usage({"listen", f.found});
       },
       2},
      {"note not a note",
       [](const Files& f) {
         return Usage({"listen", f.found, "-o", "x.wav", "--note", "H4"});
       },
       2},
      {"note too high",
       [](const Files& f) {
         return Usage({"listen", f.found, "-o", "x.wav", "--note", "G6"});
       },
       2},
      {"no seconds",
       [](const Files& f) {
         return Usage({"listen", f.found, "-o", "x.wav", "--seconds", "0"});
       },
       2},
      {"show with nothing to show",
       [](const Files& f) {
         return Invocation{{"show", f.plain}, {"no candidates"}, {}};
       },
       1},
      {"show at an offset that is no set",
       [](const Files& f) {
         // The block starts at 300, so offset 0 holds ordinary data. The request is valid and its
         // answer is no, which gives status 1 and not 2.
         return Invocation{{"show", f.found, "--offset", "0"}, {"is not a wave set"}, {}};
       },
       1},
      {"show of the found set",
       [](const Files& f) {
         // 300 is where ExpectEachOutcome places the block in found.bin; the two numbers have to
         // be changed together.
         return Invocation{{"show", f.found, "--offset", "300"}, {}, {}};
       },
       0},
      {"help",
       [](const Files&) {
         return Invocation{{"--help"}, {}, {}};
       },
       0},
      {"help after a command",
       [](const Files& f) {
         // Without -h this line would be wrong for lack of an output, as in "save without output".
         // The help has to win, with status 0 and a silent stderr.
         return Invocation{{"save", f.found, "-h"}, {}, {}};
       },
       0},
      {"version",
       [](const Files&) {
         return Invocation{{"--version"}, {}, {}};
       },
       0},
  };
  return cases;
}

#ifndef _WIN32
// Outcomes reached through permission bits and a full device.
const std::vector<ExitCase>& PosixCases() {
  static const std::vector<ExitCase> cases = {
      {"unreadable file",
       [](const Files& f) {
         const std::string path = f.dir.Write("secret.bin", ReadBytes(f.found)).string();
         // The permissions are taken away after the copy is written, as opening it for writing
         // would fail later for an ordinary user.
         std::filesystem::permissions(path, std::filesystem::perms::none);
         // Root reads anything, so the command runs as an ordinary user then.
         CliRunOptions options;
         options.asUnprivilegedUser = geteuid() == 0;
         return Invocation{
             {"scan", path}, {"wavelode-cli: " + path + ": ", "Permission denied"}, options};
       },
       2},
      {"report cannot be written",
       [](const Files& f) {
         CliRunOptions toFullDevice;
         // The scan succeeds, but its report cannot be written to a device that is always full, so
         // status 2 replaces the 0 of a find.
         toFullDevice.stdoutFile = "/dev/full";
         return Invocation{
             {"scan", f.found}, {"wavelode-cli: cannot write to standard output"}, toFullDevice};
       },
       2},
  };
  return cases;
}
#endif

// Runs the cases one after another, each in a new folder. The last check ties stderr to the
// outcome: it must be empty exactly when the status is not 2 and no fragment is wanted. "help"
// must thus be silent, while "one of two found", also with status 0, must not be.
void ExpectEachOutcome(const std::vector<ExitCase>& cases) {
  for (const ExitCase& c : cases) {
    // Adds the case's name to any failure below, since all cases share a single test.
    SCOPED_TRACE(c.name);
    Files files;
    files.found = files.dir.Write("found.bin", WithBlocks(2000, {{300, RotatedRamps(4)}})).string();
    files.plain = files.dir.Write("plain.bin", OrdinaryBytes(2000)).string();
    // Has to come before the run, because `make` may still create or change files that the command
    // line names.
    const Invocation invocation = c.make(files);

    const CliRun run = RunCli(invocation.args, invocation.options);
    // A stderr that begins with "exec " is taken to mean that the program could not be started.
    // The later cases would fail in the same way, so this assertion ends the whole loop. Searching
    // backwards from position 0 matches at the very start alone.
    ASSERT_NE(run.err.rfind("exec ", 0), 0u) << run.err;
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    for (const std::string& fragment : invocation.errFragments) {
      EXPECT_NE(run.err.find(fragment), std::string::npos)
          << "stderr: " << run.err << "\nwanted: " << fragment;
    }
    // Errors, and the summary after more than one file, and nothing else speak on stderr.
    EXPECT_EQ(run.err.empty(), c.exitStatus != 2 && invocation.errFragments.empty()) << run.err;
  }
}

TEST(CliExitStatus, EachOutcomeHasItsStatusAndMessage) {
  ExpectEachOutcome(Cases());
}

#ifndef _WIN32
// A test of its own, as permission bits and /dev/full do not exist on Windows.
TEST(CliExitStatusPosix, EachOutcomeHasItsStatusAndMessage) {
  ExpectEachOutcome(PosixCases());
}
#endif

TEST(CliExitStatus, HelpAndVersionGoToStdout) {
  const CliRun help = RunCli({"-h"});
  // Checks the beginning and one line of the usage, which leaves the rest of the help text free to
  // change.
  EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("wavelode-cli save FILE|- --output OUT"), std::string::npos);
  const CliRun version = RunCli({"--version"});
  // Compared in full, so this line has to be changed together with the version number.
  EXPECT_EQ(version.out, "wavelode-cli 1.0.0.1\n");
}

}  // namespace
}  // namespace wavelode::test
