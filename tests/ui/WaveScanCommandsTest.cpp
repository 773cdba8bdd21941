// The main window's commands against a recording view: for each sequence of
// button presses, every call on the window in order, then what the window
// shows and holds afterwards.
#include "ui/WaveScanCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/search/TestWaves.h"
#include "tests/ui/RecordingView.h"

namespace wavelode::test {
namespace {

// The buttons a case presses.
enum Press { kBrowse, kPrev, kNext, kPlus, kMinus, kSave };

// `block` with 16 bytes above 15 on either side, so it is the only offset
// probed: one candidate at offset 16.
std::vector<std::uint8_t> FramedBlock(const WaveBlock& block) {
  // All 0xFF, then the block over the middle: 16 + 256 + 16 = 288 bytes. A 256-byte stretch that
  // starts before or after offset 16 takes in at least one 0xFF, which is above the highest sample
  // value, 15.
  std::vector<std::uint8_t> bytes(16 + block.size() + 16, 0xFF);
  std::copy(block.begin(), block.end(), bytes.begin() + 16);
  return bytes;
}

// The window right after it opened, with the same disk in every case.
class Window {
 public:
  // The members are built in the order of their declaration: the state first, as the view and the
  // commands are both given it. The body then scripts the disk and brings the window to its
  // opening state, so each case starts from the same point.
  Window()
      : state_(std::make_unique<WaveScanState>()),
        view_(*state_),
        // A clock that stands still: the search shows its first position
        // and, before its report, the last one.
        commands_(*state_, view_, [] { return std::int64_t{0}; }) {
    // Three different waves, then five copies of a fourth; index exactly 200.
    view_.sources[LR"(C:\data\one.bin)"] = FramedBlock(BlockScoring(200));
    // Offsets 0 and 1, both 352: 7, 8, 7, 8, ... and 8, 7, 8, 7, ...
    view_.sources[LR"(C:\data\two.bin)"] = AlternatingRun(257);
    // Offsets 0..999 all accepted.
    view_.sources[LR"(C:\data\many.bin)"] = AlternatingRun(1255);
    // 'a' is 97, above the highest sample value 15, so no offset of these 300 bytes can start a
    // block.
    view_.sources[LR"(C:\data\text.bin)"] = std::vector<std::uint8_t>(300, 'a');
    // An entry with no bytes opens as a source of 0 bytes; a path without an entry, such as
    // missing.bin, cannot be opened at all.
    view_.sources[LR"(C:\data\empty.bin)"] = {};
    view_.sources[LR"(C:\data\failing.bin)"] = AlternatingRun(1255);
    // The bytes are those of many.bin, but only blocks that end by offset 600 can be read whole.
    // The last of them starts at 600 - 256 = 344, which is the position on show when the read
    // error is reported.
    view_.failingFrom[LR"(C:\data\failing.bin)"] = 600;
    // This entry alone makes the open fail, so the message for large sources is reached without
    // any bytes of that size.
    view_.refusals[LR"(D:\huge.img)"] = FileError::kTooLarge;
    // Only the save itself fails for this path: the dialog still returns it, and the command goes
    // on to the failure message.
    view_.unwritable.insert(LR"(C:\locked\one.fxb)");

    // As the dialog opens: the members pushed, wave 0, the five disabled.
    state_->m_nWave = 0;
    // Replaces the view's initial "nothing pushed yet", so a case that never pushes, such as the
    // cancelled open dialog, expects empty texts instead.
    view_.UpdateBoundValues();
    commands_.DisableNavigationAndSave();
    // Clears the log only; the buttons, the list and the shown texts keep what the opening gave
    // them.
    view_.ForgetCalls();
  }

  RecordingView& View() { return view_; }

  void Run(Press press) {
    // Each case returns a void call, so no break is needed and no press falls through into the
    // next.
    switch (press) {
      case kBrowse:
        return commands_.OnBrowseAndSearch();
      case kPrev:
        return commands_.OnPrevCandidate();
      case kNext:
        return commands_.OnNextCandidate();
      case kPlus:
        return commands_.OnWavePlus();
      case kMinus:
        return commands_.OnWaveMinus();
      case kSave:
        return commands_.OnSave();
    }
  }

 private:
  // Held through a pointer, which keeps that size out of the Window object and so off the stack.
  // Declared before view_ and commands_, and so destroyed after them: the view holds a reference
  // to it.
  std::unique_ptr<WaveScanState> state_;  // about 0.8 MB
  RecordingView view_;
  WaveScanCommands commands_;
};

// One row of a test: scripted answers and presses go in, the log and the description of the window
// are expected back. The texts are plain pointers, so what they point to must live until
// RunCases() returns; string literals always do.
struct CommandCase {
  const char* name;
  // Serves `before` and `presses` together: the first answers go to the dialogs that the set-up
  // presses open.
  std::vector<const wchar_t*> answers;  // to the file dialogs in order; null cancels
  // These bring the window to the wanted starting point. Their calls are dropped from the log, but
  // what they leave in the window and the state still counts for `after`.
  std::vector<Press> before;            // not recorded
  std::vector<Press> presses;
  // Must begin with a line break, even with nothing after it, since RunCases() skips the first
  // character without looking at it.
  const char* calls;  // one per line; the leading line break is not part of it
  const char* after;
  // Applies to `presses` only. It stands last and has a default, so a row names it only when it
  // wants no device context.
  bool viewDrawable = true;
};

void RunCases(const std::vector<CommandCase>& cases) {
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window per row, so no row can influence another and their order does not matter.
    Window window;
    for (const wchar_t* answer : c.answers) {
      // Null is tested first because a std::wstring must not be built from a null pointer. It is
      // queued as nullopt, which the view logs as cancelled.
      window.View().fileDialogAnswers.push_back(answer ? std::optional<std::wstring>(answer)
                                                       : std::nullopt);
    }
    for (Press press : c.before) window.Run(press);
    window.View().ForgetCalls();
    // Set after the set-up presses, which therefore draw normally; the bars they drew are what a
    // view without a device context has to leave in place.
    window.View().viewDrawable = c.viewDrawable;
    for (Press press : c.presses) window.Run(press);
    // Comparing a std::string with a const char* compares the characters, not the pointers. The +
    // 1 steps over the line break that follows the opening of the raw string.
    EXPECT_EQ(window.View().Calls(), c.calls + 1);
    EXPECT_EQ(window.View().Describe(), c.after + 1);
    // Catches a dialog that did not open. One dialog too many shows differently: the queue is then
    // empty, and the view logs that call as cancelled.
    EXPECT_TRUE(window.View().fileDialogAnswers.empty()) << "an answer was left unasked";
  }
}

// A cancelled dialog logs that one call and nothing else. A source that cannot open changes only
// the path members, so the earlier candidate stays on show and can still be saved. Once a source
// is open, its name is pushed, the list and the bars are cleared and the five buttons are disabled
// before any position is shown, so nothing found, an empty source and a read error all end with
// count 0. The bound texts are not cleared: after empty.bin the window still shows "No.1" and
// score 200 from one.bin.
TEST(WaveScanCommands, BrowseAndSearch) {
  // The raw strings need the ~ delimiter: a text such as "第1候補(全1)" has a closing parenthesis
  // followed by a quote, which would end a literal without one. The slider values fit position *
  // 10000 / size, rounded down: 16 * 10000 / 288 = 555 for one.bin and 344 * 10000 / 1255 = 2741
  // for failing.bin. The position text gives size - 1 as its second number, hence "16 / 287" for
  // 288 bytes.
  RunCases({
      {"open dialog cancelled",
       {nullptr},
       {},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): cancelled
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 off +1 off -1 off
list: 0 lines
view: black
shown: file "", wave "", position "", slider 0, candidate "", score ""
path "", name "", extension "", title ""
current 0, count 0, wave 0, sources open 0
)~"},
      {"source that cannot open keeps the earlier candidates",
       {LR"(C:\data\one.bin)", LR"(C:\data\missing.bin)"},
       {kBrowse},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): "C:\data\missing.bin"
open source "C:\data\missing.bin": cannot open
message 0x0 "指定したファイル：C:\data\missing.bin は，存在しません。"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\missing.bin", name "missing.bin", extension "bin", title "missing"
current 0, count 1, wave 0, sources open 0
)~"},
      {"source of 2 GiB or more",
       {LR"(D:\huge.img)"},
       {},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): "D:\huge.img"
open source "D:\huge.img": too large
message 0x0 "指定したファイル：D:\huge.img は 2GB (2147483648 バイト) 以上あるため探索できません。"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 off +1 off -1 off
list: 0 lines
view: black
shown: file "", wave "", position "", slider 0, candidate "", score ""
path "D:\huge.img", name "huge.img", extension "img", title "huge"
current 0, count 0, wave 0, sources open 0
)~"},
      {"nothing found",
       {LR"(C:\data\text.bin)"},
       {},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): "C:\data\text.bin"
open source "C:\data\text.bin": 300 bytes
update file "text.bin", wave "", position "", slider 0, candidate "", score ""
reset list
blank view
disable 前候補
disable 次候補
disable +1
disable -1
disable 保存
message 0x0 "波形らしきデータは見つかりませんでした"
close source "C:\data\text.bin"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 off +1 off -1 off
list: 0 lines
view: black
shown: file "text.bin", wave "", position "", slider 0, candidate "", score ""
path "C:\data\text.bin", name "text.bin", extension "bin", title "text"
current 0, count 0, wave 0, sources open 0
)~"},
      {"empty source after a search keeps the earlier texts",
       {LR"(C:\data\one.bin)", LR"(C:\data\empty.bin)"},
       {kBrowse},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): "C:\data\empty.bin"
open source "C:\data\empty.bin": 0 bytes
update file "empty.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
reset list
blank view
disable 前候補
disable 次候補
disable +1
disable -1
disable 保存
message 0x0 "波形らしきデータは見つかりませんでした"
close source "C:\data\empty.bin"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 off +1 off -1 off
list: 0 lines
view: black
shown: file "empty.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\empty.bin", name "empty.bin", extension "bin", title "empty"
current 0, count 0, wave 0, sources open 0
)~"},
      {"read error after a search leaves nothing of either source",
       {LR"(C:\data\one.bin)", LR"(C:\data\failing.bin)"},
       {kBrowse},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): "C:\data\failing.bin"
open source "C:\data\failing.bin": 1255 bytes
update file "failing.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
reset list
blank view
disable 前候補
disable 次候補
disable +1
disable -1
disable 保存
update file "failing.bin", wave "No.1", position "344 / 1254", slider 2741, candidate "第1候補(全1)", score "200"
message 0x0 "指定したファイル：C:\data\failing.bin 読み込みできません。"
close source "C:\data\failing.bin"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 off +1 off -1 off
list: 0 lines
view: black
shown: file "failing.bin", wave "No.1", position "344 / 1254", slider 2741, candidate "第1候補(全1)", score "200"
path "C:\data\failing.bin", name "failing.bin", extension "bin", title "failing"
current 0, count 0, wave 0, sources open 0
)~"},
      {"one found",
       {LR"(C:\data\one.bin)"},
       {},
       {kBrowse},
       R"~(
open dialog (filter "All (*.*)|*.*|", extension "", name "", hide read-only, prompt overwrite): "C:\data\one.bin"
open source "C:\data\one.bin": 288 bytes
update file "one.bin", wave "", position "", slider 0, candidate "", score ""
reset list
blank view
disable 前候補
disable 次候補
disable +1
disable -1
disable 保存
update file "one.bin", wave "", position "16 / 287", slider 555, candidate "", score ""
message 0x40 "波形データ候補が 1組あります"
enable 保存
reset list
update file "one.bin", wave "", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
add line "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
add line "No.2: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.3: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 8 "
add line "No.4: 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 7 "
add line "No.5: 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 7 "
add line "No.6: 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 7 "
add line "No.7: 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 7 "
add line "No.8: 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 7 "
disable 前候補
disable 次候補
enable +1
disable -1
blank view
update file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
draw bars 00112233445566778899AABBCCDDEEFE
close source "C:\data\one.bin"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
  });
}

// A search that finds several blocks of one alternating run (7, 8, 7, 8, ...
// and 8, 7, 8, 7, ..., each scoring 352): the report names how many are
// browsable, the first is shown and 次候補 is on. Only the source's size, the
// last position the walk showed and the count differ from row to row.
TEST(WaveScanCommands, SearchFindsSeveral) {
  // Both rows build the same texts from these few values. `path` and `file` must name the same
  // entry of the scripted disk, and `size` must be the byte count that Window gives it.
  const struct {
    const char* name;
    const wchar_t* path;
    const char* file;  // the path's file name without ".bin"
    int size;
    // The quotes are part of the value, as it is pasted in after "position ". two.bin has 257 -
    // 256 + 1 = 2 offsets, so the last is 1 and the slider 1 * 10000 / 257 = 38; many.bin has
    // 1000, so the last is 999 and the slider 999 * 10000 / 1255 = 7960.
    const char* lastShown;  // the walk's last position and slider
    // The count reported, not the number of blocks present: many.bin has 1000 acceptable offsets,
    // yet the message, the candidate text and m_candidates.count all give 99.
    int count;
  } rows[] = {
      {"two found", LR"(C:\data\two.bin)", "two", 257, R"("1 / 256", slider 38)", 2},
      {"99 of 1000 found", LR"(C:\data\many.bin)", "many", 1255, R"("999 / 1254", slider 7960)",
       99},
  };
  for (const auto& row : rows) {
    // A raw literal, so that the backslash before the closing quote does not escape it.
    const std::string path = std::string(R"(C:\data\)") + row.file + ".bin";
    const std::string name = std::string(row.file) + ".bin";
    // Showing candidate 1 moves the position back from the last one of the walk to offset 0, so
    // the slider returns to 0 as well.
    const std::string first = "\"0 / " + std::to_string(row.size - 1) + "\", slider 0";
    const std::string candidate =
        "candidate \"第1候補(全" + std::to_string(row.count) + ")\", score \"352\"";
    std::string lines;
    // A wave is 32 samples, an even number, so each wave of an alternating block starts on the
    // same value and the eight lines differ only in their number. Each digit has a space after it,
    // the last one too.
    for (int w = 1; w <= 8; ++w) {
      lines += "add line \"No." + std::to_string(w) +
               ": 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 \"\n";
    }
    // The order is checked as strictly as the lines. The message comes while the list is empty and
    // 保存 is still disabled; then the candidate text and the score are pushed, the list is filled,
    // and the wave is shown. Its number reaches the window only in the update just before the
    // bars. The source is closed after all of this. The text opens with a line break because
    // RunCases() drops the first character.
    const std::string calls =
        "\nopen dialog (filter \"All (*.*)|*.*|\", extension \"\", name \"\", hide read-only, "
        "prompt overwrite): \"" +
        path +
        "\"\n"
        "open source \"" +
        path + "\": " + std::to_string(row.size) +
        " bytes\n"
        "update file \"" +
        name +
        "\", wave \"\", position \"\", slider 0, candidate \"\", score \"\"\n"
        "reset list\n"
        "blank view\n"
        "disable 前候補\n"
        "disable 次候補\n"
        "disable +1\n"
        "disable -1\n"
        "disable 保存\n"
        "update file \"" +
        name + "\", wave \"\", position " + row.lastShown +
        ", candidate \"\", score \"\"\n"
        "message 0x40 \"波形データ候補が " +
        std::to_string(row.count) +
        "組あります\"\n"
        "enable 保存\n"
        "reset list\n"
        "update file \"" +
        name + "\", wave \"\", position " + first + ", " + candidate + "\n" + lines +
        "disable 前候補\n"
        "enable 次候補\n"
        "enable +1\n"
        "disable -1\n"
        "blank view\n"
        "update file \"" +
        name + "\", wave \"No.1\", position " + first + ", " + candidate +
        "\n"
        "draw bars 78787878787878787878787878787878\n"
        "close source \"" +
        path + "\"\n";
    // Candidate 1 and wave 1 have nothing before them, so 前候補 and -1 are off; both rows have a
    // second candidate, so 次候補 is on. The position is that of candidate 1, not the last one of the
    // walk.
    const std::string after =
        "\nbuttons: 前候補 off 次候補 on 保存 on +1 on -1 off\n"
        "list: 8 lines, first \"No.1: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
        "7 8 \"\n"
        "view: bars 78787878787878787878787878787878\n"
        "shown: file \"" +
        name + "\", wave \"No.1\", position " + first + ", " + candidate +
        "\n"
        "path \"" +
        path + "\", name \"" + name + "\", extension \"bin\", title \"" + row.file +
        "\"\n"
        "current 0, count " +
        std::to_string(row.count) + ", wave 0, sources open 0\n";
    // Called inside the loop, while the strings behind the c_str() pointers still exist. No set-up
    // presses are given, as the browse itself is what is recorded.
    RunCases({{row.name, {row.path}, {}, {kBrowse}, calls.c_str(), after.c_str()}});
  }
}

// A step past either end is not ignored: the candidate stays where it is and everything is shown
// again, so the log is as long as for a real step. 前候補 and 次候補 are set twice, at the start and
// again after the list is filled. Each step returns to wave 1, but the wave text follows late: in
// the row that starts from wave 2, the first update still says "No.2" beside candidate 2, and
// "No.1" comes with the update before the bars.
TEST(WaveScanCommands, CandidateSteps) {
  // two.bin has exactly two candidates, so a single step leads from one end to the other. They
  // differ in their first sample, 7 at offset 0 and 8 at offset 1, so the list and the bars tell
  // which one is on show.
  RunCases({
      {"previous at the first candidate",
       {LR"(C:\data\two.bin)"},
       {kBrowse},
       {kPrev},
       R"~(
disable 前候補
enable 次候補
reset list
update file "two.bin", wave "No.1", position "0 / 256", slider 0, candidate "第1候補(全2)", score "352"
add line "No.1: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.2: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.3: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.4: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.5: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.6: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.7: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
add line "No.8: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
disable 前候補
enable 次候補
enable +1
disable -1
blank view
update file "two.bin", wave "No.1", position "0 / 256", slider 0, candidate "第1候補(全2)", score "352"
draw bars 78787878787878787878787878787878
)~",
       R"~(
buttons: 前候補 off 次候補 on 保存 on +1 on -1 off
list: 8 lines, first "No.1: 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 "
view: bars 78787878787878787878787878787878
shown: file "two.bin", wave "No.1", position "0 / 256", slider 0, candidate "第1候補(全2)", score "352"
path "C:\data\two.bin", name "two.bin", extension "bin", title "two"
current 0, count 2, wave 0, sources open 0
)~"},
      {"next from wave 2 of candidate 1",
       {LR"(C:\data\two.bin)"},
       {kBrowse, kPlus},
       {kNext},
       R"~(
enable 前候補
disable 次候補
reset list
update file "two.bin", wave "No.2", position "1 / 256", slider 38, candidate "第2候補(全2)", score "352"
add line "No.1: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.2: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.3: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.4: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.5: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.6: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.7: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.8: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
enable 前候補
disable 次候補
enable +1
disable -1
blank view
update file "two.bin", wave "No.1", position "1 / 256", slider 38, candidate "第2候補(全2)", score "352"
draw bars 87878787878787878787878787878787
)~",
       R"~(
buttons: 前候補 on 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
view: bars 87878787878787878787878787878787
shown: file "two.bin", wave "No.1", position "1 / 256", slider 38, candidate "第2候補(全2)", score "352"
path "C:\data\two.bin", name "two.bin", extension "bin", title "two"
current 1, count 2, wave 0, sources open 0
)~"},
      {"next at the last candidate",
       {LR"(C:\data\two.bin)"},
       {kBrowse, kNext},
       {kNext},
       R"~(
enable 前候補
disable 次候補
reset list
update file "two.bin", wave "No.1", position "1 / 256", slider 38, candidate "第2候補(全2)", score "352"
add line "No.1: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.2: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.3: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.4: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.5: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.6: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.7: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
add line "No.8: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
enable 前候補
disable 次候補
enable +1
disable -1
blank view
update file "two.bin", wave "No.1", position "1 / 256", slider 38, candidate "第2候補(全2)", score "352"
draw bars 87878787878787878787878787878787
)~",
       R"~(
buttons: 前候補 on 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 8 7 "
view: bars 87878787878787878787878787878787
shown: file "two.bin", wave "No.1", position "1 / 256", slider 38, candidate "第2候補(全2)", score "352"
path "C:\data\two.bin", name "two.bin", extension "bin", title "two"
current 1, count 2, wave 0, sources open 0
)~"},
  });
}

// A wave step leaves the list and the candidate alone: it sets +1 and -1, blanks the view, pushes
// the texts and draws, in that order. At wave 1 and at wave 8 a step outwards keeps the wave and
// draws it again. Without a device context the step ends in a message after the blanking: m_nWave
// is already 1 and -1 is on, while the texts and bars of wave 1 stay, as neither the push nor the
// drawing is reached.
TEST(WaveScanCommands, WaveSteps) {
  // The browse shows wave 1, and seven steps lead to wave 8, where m_nWave is 7.
  const std::vector<Press> toWave8 = {kBrowse, kPlus, kPlus, kPlus, kPlus, kPlus, kPlus, kPlus};
  // The first waves of one.bin differ, so the bars prove which one was drawn: 0011... for the
  // first, 7878... for the second. Waves 4 to 8 are equal, so between 7 and 8 only the wave text,
  // m_nWave and the +1 button tell the difference.
  RunCases({
      {"+1 from wave 1",
       {LR"(C:\data\one.bin)"},
       {kBrowse},
       {kPlus},
       R"~(
enable +1
enable -1
blank view
update file "one.bin", wave "No.2", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
draw bars 78787878787878787878787878787878
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 on
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 78787878787878787878787878787878
shown: file "one.bin", wave "No.2", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 1, sources open 0
)~"},
      {"+1 at wave 8",
       {LR"(C:\data\one.bin)"},
       toWave8,
       {kPlus},
       R"~(
disable +1
enable -1
blank view
update file "one.bin", wave "No.8", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
draw bars 88888888888888888888888888888887
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 off -1 on
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 88888888888888888888888888888887
shown: file "one.bin", wave "No.8", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 7, sources open 0
)~"},
      {"-1 at wave 1",
       {LR"(C:\data\one.bin)"},
       {kBrowse},
       {kMinus},
       R"~(
enable +1
disable -1
blank view
update file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
draw bars 00112233445566778899AABBCCDDEEFE
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
      {"-1 from wave 8",
       {LR"(C:\data\one.bin)"},
       toWave8,
       {kMinus},
       R"~(
enable +1
enable -1
blank view
update file "one.bin", wave "No.7", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
draw bars 88888888888888888888888888888887
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 on
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 88888888888888888888888888888887
shown: file "one.bin", wave "No.7", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 6, sources open 0
)~"},
      {"+1 when the view gives no device context",
       {LR"(C:\data\one.bin)"},
       {kBrowse},
       {kPlus},
       R"~(
enable +1
enable -1
blank view: no device context
message 0x0 "NULL"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 on
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 1, sources open 0
)~",
       /*viewDrawable=*/false},
  });
}

// The extension decides the format, and its case counts: "fxb" gives a bank of 3484 bytes, while
// "FXB" and "dat" give a dump of 256. A path from the dialog replaces the path and extension
// members even when the write then fails, but the name and title stay those of the browsed source:
// after ONE.FXB the title is still "one". Cancelling leaves all four alone, and no row changes the
// buttons, the list or the bars.
TEST(WaveScanCommands, Save) {
  // The dialog proposes the title member as the file name. In the last row the failed browse has
  // already set it to "missing", so that is the name proposed, while the candidate written is
  // still the one found at 16 in one.bin. Saving twice to one name logs the same three calls as
  // the first time: the command shows no question of its own, as the dialog is opened with the
  // prompt overwrite flag.
  RunCases({
      {"bank for .fxb",
       {LR"(C:\data\one.bin)", LR"(C:\out\one.fxb)"},
       {kBrowse},
       {kSave},
       R"~(
save dialog (filter "Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", extension "fxb", name "one", hide read-only, prompt overwrite): "C:\out\one.fxb"
save "C:\out\one.fxb" as bank, 3484 bytes of the candidate at 16: saved
message 0x40 "C:\out\one.fxb に保存しました"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\out\one.fxb", name "one.bin", extension "fxb", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
      {"dump for .FXB",
       {LR"(C:\data\one.bin)", LR"(C:\out\ONE.FXB)"},
       {kBrowse},
       {kSave},
       R"~(
save dialog (filter "Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", extension "fxb", name "one", hide read-only, prompt overwrite): "C:\out\ONE.FXB"
save "C:\out\ONE.FXB" as dump, 256 bytes of the candidate at 16: saved
message 0x40 "C:\out\ONE.FXB に保存しました"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\out\ONE.FXB", name "one.bin", extension "FXB", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
      {"again to the same name, which the dialog asks to replace",
       {LR"(C:\data\one.bin)", LR"(C:\out\one.fxb)", LR"(C:\out\one.fxb)"},
       {kBrowse, kSave},
       {kSave},
       R"~(
save dialog (filter "Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", extension "fxb", name "one", hide read-only, prompt overwrite): "C:\out\one.fxb"
save "C:\out\one.fxb" as bank, 3484 bytes of the candidate at 16: saved
message 0x40 "C:\out\one.fxb に保存しました"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\out\one.fxb", name "one.bin", extension "fxb", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
      {"file cannot be written",
       {LR"(C:\data\one.bin)", LR"(C:\locked\one.fxb)"},
       {kBrowse},
       {kSave},
       R"~(
save dialog (filter "Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", extension "fxb", name "one", hide read-only, prompt overwrite): "C:\locked\one.fxb"
save "C:\locked\one.fxb" as bank, 3484 bytes of the candidate at 16: failed
message 0x0 "指定したファイル：C:\locked\one.fxb 書き込みできません。"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\locked\one.fxb", name "one.bin", extension "fxb", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
      {"save dialog cancelled",
       {LR"(C:\data\one.bin)", nullptr},
       {kBrowse},
       {kSave},
       R"~(
save dialog (filter "Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", extension "fxb", name "one", hide read-only, prompt overwrite): cancelled
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\data\one.bin", name "one.bin", extension "bin", title "one"
current 0, count 1, wave 0, sources open 0
)~"},
      {"after a source that cannot open",
       {LR"(C:\data\one.bin)", LR"(C:\data\missing.bin)", LR"(C:\out\missing.dat)"},
       {kBrowse, kBrowse},
       {kSave},
       R"~(
save dialog (filter "Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", extension "fxb", name "missing", hide read-only, prompt overwrite): "C:\out\missing.dat"
save "C:\out\missing.dat" as dump, 256 bytes of the candidate at 16: saved
message 0x40 "C:\out\missing.dat に保存しました"
)~",
       R"~(
buttons: 前候補 off 次候補 off 保存 on +1 on -1 off
list: 8 lines, first "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F E "
view: bars 00112233445566778899AABBCCDDEEFE
shown: file "one.bin", wave "No.1", position "16 / 287", slider 555, candidate "第1候補(全1)", score "200"
path "C:\out\missing.dat", name "missing.bin", extension "dat", title "missing"
current 0, count 1, wave 0, sources open 0
)~"},
  });
}

}  // namespace
}  // namespace wavelode::test
