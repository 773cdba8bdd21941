// The repair of saves killed part way: from the journal such a save left,
// the old set comes back whole and what the save made goes; a journal whose
// save still holds its lock is left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "files/SaveFile.h"
#include "tests/support/ScratchDir.h"

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

// A journal line names files with "@/" for the folder; "=journal" in `after`
// stands for the journal as written.
struct RepairCase {
  const char* name;
  // Files are laid out as the killed save would have left them; the journal is not listed, as the
  // test writes it itself from the lines below.
  std::map<std::string, std::string> files;  // before the repair
  std::vector<std::string> journal;          // lines of .a.dat.wavelode-journal
  bool held;                                 // the set's lock is held by a running save
  bool foreign;                              // the journal belongs to another user
  // Compared as a whole, so a name left over fails a row just as a lost one does.
  std::map<std::string, std::string> after;  // every name and its contents
  int repaired;
  int busy;
};

void PrintTo(const RepairCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kJournal = ".a.dat.wavelode-journal";
// Temporary names start with a dot and end in "-tmp", while kept copies have no leading dot and
// end in "-old".
const std::string kTempA = ".a.dat.7-00000001.wavelode-tmp";
const std::string kTempB = ".b.dat.7-00000002.wavelode-tmp";
const std::string kOldA = "a.dat.7-00000003.wavelode-old";
const std::string kOldB = "b.dat.7-00000004.wavelode-old";

std::string Lines(const std::vector<std::string>& lines, const fs::path& folder) {
  std::string text;
  for (std::string line : lines) {
    // Each search starts again at the beginning of the line, so every "@/" is replaced, however
    // many a line has. The folder's own path must not contain "@/", or the loop would keep finding
    // what it had just put in.
    for (std::size_t at; (at = line.find("@/")) != std::string::npos;)
      line.replace(at, 2, folder.u8string() + "/");
    text += line + "\n";
  }
  return text;
}

class RepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairTest, PutsTheOldSetBackWhole) {
  const RepairCase& c = GetParam();
  ScratchDir dir;
  for (const auto& [name, text] : c.files)
    WriteBytes(dir.Path() / name, {text.begin(), text.end()});
  const std::string journal = Lines(c.journal, dir.Path());
  WriteBytes(dir.Path() / kJournal, {journal.begin(), journal.end()});
#ifdef _WIN32
  if (c.held || c.foreign) GTEST_SKIP() << "a lock or an owner set up the POSIX way";
  const RepairOutcome outcome = RepairFolder(dir.Path());
#else
  // A flock lock belongs to the open file description, not to the process. This descriptor
  // therefore stands in for a running save, and a separate open of the same file conflicts with it
  // even within this one process.
  const int held = c.held ? ::open((dir.Path() / ".a.dat.wavelode-lock").c_str(),
                                   O_CREAT | O_RDWR | O_CLOEXEC, 0600)
                          : -1;
  if (c.foreign) {
    // Giving a file to another user takes root on Linux, so the row with a foreign journal depends
    // on that privilege.
    ASSERT_EQ(::chown((dir.Path() / kJournal).c_str(), 65534, 65534), 0);
  }
  if (c.held) {
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
  }

  const RepairOutcome outcome = RepairFolder(dir.Path());
  // Closing the descriptor releases the lock, so this has to wait until the repair has returned.
  if (held >= 0) ::close(held);
#endif

  EXPECT_EQ(outcome.repaired, c.repaired);
  EXPECT_EQ(outcome.busy, c.busy);
  // A foreign journal is reported as a failure and counted neither as repaired nor as busy; a
  // journal under a held lock is busy and no failure.
  EXPECT_EQ(outcome.failed.size(), c.foreign ? 1u : 0u);
  for (const FileResult& failed : outcome.failed) {
    EXPECT_EQ(failed.reason, "the journal is not this user's; left alone");
  }
  std::map<std::string, std::string> after;
  for (const std::string& name : ListNames(dir.Path())) {
    const auto bytes = ReadFileBytes(dir.Path() / name);
    after[name] = bytes ? std::string(bytes->begin(), bytes->end()) : "?";
    // The journal holds the scratch folder's path, which differs from run to run, so a row cannot
    // spell out its text. An unchanged journal is swapped for the marker; a changed one keeps its
    // text and fails the comparison.
    if (after[name] == journal) after[name] = "=journal";  // left as it was
  }
  EXPECT_EQ(after, c.after);
}

const std::string kHead = "wavelode-journal :@/a.dat";
// In the rows the first digit is 1 where the target existed before the save and 0 for the new
// c.dat; the second is 1 only for the rewrite in place, which names a kept copy last and no
// temporary file. These strings use kTempA and kTempB, so they must stay below them:
// initialization follows the order of definition.
const std::string kFileA = "file 1 0 :@/a.dat :@/" + kTempA + " :";
const std::string kFileB = "file 1 0 :@/b.dat :@/" + kTempB + " :";

INSTANTIATE_TEST_SUITE_P(
    Journals, RepairTest,
    ::testing::Values(
        RepairCase{"killed_while_staging",
                   {{"a.dat", "A"}, {"b.dat", "B"}, {kTempA, "new A"}},
                   {kHead, "made :@/" + kTempA, "made :@/" + kTempB},
                   false,
                   false,
                   {{"a.dat", "A"}, {"b.dat", "B"}},
                   1,
                   0},
        RepairCase{"killed_with_half_the_set_replaced",
                   {{"a.dat", "new A"}, {"b.dat", "B"}, {kOldA, "A"}, {kTempB, "new B"}},
                   {kHead, "made :@/" + kTempA, "made :@/" + kTempB, kFileA, kFileB, "commit",
                    "aside :@/a.dat :@/" + kOldA},
                   false,
                   false,
                   {{"a.dat", "A"}, {"b.dat", "B"}},
                   1,
                   0},
        RepairCase{"killed_with_an_old_file_moved_aside",
                   {{"a.dat", "new A"}, {kOldA, "A"}, {kOldB, "B"}, {kTempB, "new B"}},
                   {kHead, kFileA, kFileB, "commit", "aside :@/a.dat :@/" + kOldA,
                    "aside :@/b.dat :@/" + kOldB},
                   false,
                   false,
                   {{"a.dat", "A"}, {"b.dat", "B"}},
                   1,
                   0},
        RepairCase{"killed_after_a_new_file_was_made",
                   {{"a.dat", "A"}, {"c.dat", "new C"}, {kOldA, "A"}},
                   {kHead, "made :@/" + kTempA, kFileA, "file 0 0 :@/c.dat :@/.c.dat.7-5.tmp :",
                    "commit", "aside :@/a.dat :@/" + kOldA},
                   false,
                   false,
                   {{"a.dat", "A"}},
                   1,
                   0},
        RepairCase{"killed_while_tidying_up",
                   {{"a.dat", "new A"}, {"b.dat", "new B"}, {kOldB, "B"}},
                   {kHead, kFileA, kFileB, "commit", "aside :@/a.dat :@/" + kOldA,
                    "aside :@/b.dat :@/" + kOldB, "done"},
                   false,
                   false,
                   {{"a.dat", "new A"}, {"b.dat", "new B"}},
                   1,
                   0},
        RepairCase{"killed_while_rewriting_in_place",
                   {{"a.dat", "ne"}, {kOldA, "A"}},
                   {kHead, "made :@/" + kOldA, "file 1 1 :@/a.dat : :@/" + kOldA, "commit"},
                   false,
                   false,
                   {{"a.dat", "A"}},
                   1,
                   0},
        RepairCase{"a_save_still_running",
                   {{"a.dat", "new A"}, {kOldA, "A"}},
                   {kHead, kFileA, "commit", "aside :@/a.dat :@/" + kOldA},
                   true,
                   false,
                   {{"a.dat", "new A"},
                    {kOldA, "A"},
                    {kJournal, "=journal"},
                    {".a.dat.wavelode-lock", ""}},
                   0,
                   1},
        RepairCase{"another_users_journal",
                   {{"a.dat", "new A"}, {kOldA, "A"}},
                   {kHead, kFileA, "commit", "aside :@/a.dat :@/" + kOldA},
                   false,
                   true,
                   {{"a.dat", "new A"}, {kOldA, "A"}, {kJournal, "=journal"}},
                   0,
                   0}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode::test
