// The program's work checked from outside: every expected text, position,
// list line, button state and view pixel is worked out here from the
// fixture's expectations, never read back from the program first.
#include "WorkPhases.h"

#include <windows.h>
#include <commctrl.h>

#include "Expectation.h"
#include "MainWindowModel.h"
#include "Report.h"
#include "SystemDialogs.h"
#include "WaveViewCheck.h"
#include "WindowQuery.h"

namespace driver {

namespace {

// Runs one phase per call against the running program: find the main dialog, load the expectations
// where the phase needs them, act, and compare what the window shows. Actions are posted, so a
// step waits for its visible effect before the detailed checks read the window. Phases hand
// nothing to each other except the state of the program itself, so browsing needs a search to have
// gone before. Phases that must leave the window alone compare a Snapshot from before with one
// from after.
constexpr DWORD kFirstWindowMs = 30000;
constexpr DWORD kStepMs = 10000;
constexpr DWORD kSearchMs = 60000;  // the whole search runs before its report

constexpr int kFileTypeId = 0x470;
constexpr int kReadOnlyBoxId = 0x410;
constexpr int kYesId = 6;
constexpr int kNoId = 7;

// Hangul and an emoji: neither has a code in code page 932.
const std::wstring kUnicodeToken = L"{unicode}";
const std::wstring kUnicodeName = L"\uC6E8\uC774\uBE0C_\U0001F3B5";

// Replaces the first placeholder and leaves other text as it is, so \"a{unicode}.fxb\" becomes a
// name with characters outside code page 932.
std::wstring Expand(std::wstring text) {
  const std::size_t at = text.find(kUnicodeToken);
  if (at != std::wstring::npos) text.replace(at, kUnicodeToken.size(), kUnicodeName);
  return text;
}

std::wstring NameOf(const std::wstring& path) {
  // Without a backslash find_last_of gives npos, and adding 1 wraps to 0, so the whole text comes
  // back.
  return path.substr(path.find_last_of(L'\\') + 1);
}

HWND Control(HWND main, int id) {
  return FindControl(main, id);
}
bool IsEnabled(HWND main, int id) {
  // A control that is not found gives a null handle, which counts as disabled here.
  return ::IsWindowEnabled(Control(main, id)) != FALSE;
}

std::vector<std::wstring> ListLines(HWND main) {
  HWND list = Control(main, IDC_WAVE_LIST);
  std::vector<std::wstring> lines;
  // With no answer the count is -1, the loop does not run and the list reads as empty.
  const LRESULT count = SendWithTimeout(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendWithTimeout(list, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXT writes a terminator after the text, hence the extra place; the resize below cuts
    // it off again.
    std::wstring line(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, L'\0');
    const LRESULT copied =
        SendWithTimeout(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    lines.push_back(line);
  }
  return lines;
}

// Everything of the window that a command may change, apart from the view.
struct Snapshot {
  // Entries follow the order of kSnapshotTexts, as those of `enabled` follow kSnapshotButtons; the
  // names in the reports are looked up by the same index.
  std::vector<std::wstring> texts;
  std::vector<std::wstring> lines;
  LRESULT slider = 0;
  std::vector<bool> enabled;
};

// The order matters: RunSearch takes the wave number, position, candidate and score texts from
// places 1 to 4 of the snapshot.
const int kSnapshotTexts[] = {IDC_FILE_NAME, IDC_WAVE_NO, IDC_POSITION_TEXT, IDC_CANDIDATE_TEXT,
                              IDC_SCORE_TEXT};
const int kSnapshotButtons[] = {IDC_BROWSE_SEARCH,  IDOK,     IDC_PREV_CANDIDATE,
                                IDC_NEXT_CANDIDATE, IDC_SAVE, IDC_WAVE_PLUS,
                                IDC_WAVE_MINUS};

// The values are read one after another with separate messages, so the window should be at rest.
// The callers take the second snapshot after waiting for the main dialog to be enabled again.
Snapshot TakeSnapshot(HWND main) {
  Snapshot snapshot;
  for (int id : kSnapshotTexts) snapshot.texts.push_back(ReadText(Control(main, id)));
  snapshot.lines = ListLines(main);
  snapshot.slider = SendWithTimeout(Control(main, IDC_POSITION_SLIDER), TBM_GETPOS, 0, 0);
  for (int id : kSnapshotButtons) snapshot.enabled.push_back(IsEnabled(main, id));
  return snapshot;
}

// Both snapshots must come from TakeSnapshot, since the length of `before` also bounds the access
// to `after`.
void CheckUnchanged(const Snapshot& before, const Snapshot& after, const std::wstring& what) {
  for (std::size_t i = 0; i < before.texts.size(); ++i) {
    CheckEqual(what + L": text " + std::to_wstring(kSnapshotTexts[i]) + L" unchanged",
               after.texts[i], before.texts[i]);
  }
  Check(after.lines == before.lines, what + L": list unchanged");
  CheckEqual(what + L": trackbar unchanged", after.slider, before.slider);
  for (std::size_t i = 0; i < before.enabled.size(); ++i) {
    Check(after.enabled[i] == before.enabled[i],
          what + L": button " + std::to_wstring(kSnapshotButtons[i]) + L" enabling unchanged");
  }
}

struct Buttons {
  bool previous, next, save, plus, minus;
};

void CheckButtons(HWND main, const std::wstring& what, const Buttons& want) {
  // Browse and Exit are not part of Buttons because they are expected to be enabled in every state
  // checked here, even while the report box is up.
  const struct {
    int id;
    bool enabled;
  } rows[] = {{IDC_PREV_CANDIDATE, want.previous},
              {IDC_NEXT_CANDIDATE, want.next},
              {IDC_SAVE, want.save},
              {IDC_WAVE_PLUS, want.plus},
              {IDC_WAVE_MINUS, want.minus},
              {IDC_BROWSE_SEARCH, true},
              {IDOK, true}};
  for (const auto& row : rows) {
    Check(IsEnabled(main, row.id) == row.enabled, what + L": button " + std::to_wstring(row.id) +
                                                      (row.enabled ? L" enabled" : L" disabled"));
  }
}

// Ranks count from 0 inside the driver and from 1 on screen. As the total is part of the text,
// ShownRank can also tell a candidate of a file with a different number of them.
std::wstring CandidateText(int rank, std::size_t count) {
  return L"第" + std::to_wstring(rank + 1) + L"候補(全" + std::to_wstring(count) + L")";
}

std::wstring WaveNoText(int wave) {
  return L"No." + std::to_wstring(wave + 1);
}

bool ViewIs(HWND main, const int* samples32, const std::wstring& what) {
  HWND view = Control(main, IDC_WAVE_VIEW);
  // The expected picture is built for the size the view has now, so the size is reported but not
  // judged. A client rectangle starts at 0,0, so right and bottom are its width and height.
  RECT client{};
  ::GetClientRect(view, &client);
  std::wstring detail;
  const bool same =
      ViewShows(view, ExpectedWaveView(samples32, client.right, client.bottom), kStepMs, &detail);
  return Check(same,
               what + L": view " + std::to_wstring(client.right) + L"x" +
                   std::to_wstring(client.bottom) + (samples32 ? L" shows the bars" : L" is black"),
               detail);
}

// Candidate `rank` (0-based) at wave `wave` (0-based), in every detail.
void CheckShown(HWND main, const Expectation& expectation, int rank, int wave,
                const std::wstring& what) {
  // The rank is not checked here; callers pass one that lies inside the candidates.
  const ExpectedCandidate& candidate = expectation.candidates[static_cast<std::size_t>(rank)];
  const std::size_t count = expectation.candidates.size();
  CheckEqual(what + L": candidate text", ReadText(Control(main, IDC_CANDIDATE_TEXT)),
             CandidateText(rank, count));
  CheckEqual(what + L": score text", ReadText(Control(main, IDC_SCORE_TEXT)),
             std::to_wstring(candidate.score));
  CheckEqual(what + L": position text", ReadText(Control(main, IDC_POSITION_TEXT)),
             ExpectedPositionText(candidate.offset, expectation.size));
  CheckEqual(what + L": trackbar",
             SendWithTimeout(Control(main, IDC_POSITION_SLIDER), TBM_GETPOS, 0, 0),
             ExpectedSliderPosition(candidate.offset, expectation.size));
  CheckEqual(what + L": wave number", ReadText(Control(main, IDC_WAVE_NO)), WaveNoText(wave));
  const std::vector<std::wstring> lines = ListLines(main);
  // The lines are indexed from 0 to 7 below, so the comparison runs only when exactly eight came
  // back.
  if (CheckEqual(what + L": eight list lines", static_cast<long long>(lines.size()), 8)) {
    bool allSame = true;
    for (int w = 0; w < 8; ++w) {
      if (lines[static_cast<std::size_t>(w)] != ExpectedWaveLine(candidate, w)) {
        // CheckEqual is called for differing lines alone, so it reports the failure and returns
        // false. Eight good lines give the single report after the loop.
        allSame = CheckEqual(what + L": list line " + std::to_wstring(w + 1),
                             lines[static_cast<std::size_t>(w)], ExpectedWaveLine(candidate, w));
      }
    }
    if (allSame) Check(true, what + L": list lines");
  }
  // The ends of both ranges switch buttons off. The first of three candidates at wave 0 wants
  // previous off, next on, plus on and minus off; a lone candidate wants previous and next both
  // off.
  CheckButtons(main, what, {rank > 0, rank < static_cast<int>(count) - 1, true, wave<7, wave> 0});
  // The samples of the eight waves lie one after another, 32 to a wave, so wave 2 starts at index
  // 64.
  ViewIs(main, &candidate.samples[static_cast<std::size_t>(wave * 32)], what);
}

bool WaitForText(HWND main, int id, const std::wstring& text) {
  // The control is looked up and read anew at each poll. A timeout is only returned, and the
  // callers turn it into a check.
  return WaitUntil([&] { return ReadText(Control(main, id)) == text; }, kStepMs);
}

// Clicks an enabled button; a disabled one is a failure (Wine would still
// run its handler).
bool Press(HWND main, int id, const std::wstring& what) {
  if (!Check(IsEnabled(main, id), what + L": button " + std::to_wstring(id) + L" can be pressed"))
    return false;
  // The click is posted, so the handler may not have run when this returns true; callers wait for
  // what it changes.
  Click(Control(main, id));
  return true;
}

bool StepCandidate(HWND main, const Expectation& expectation, int id, int toRank,
                   const std::wstring& what) {
  // The wave number may read No.1 already before the click, so the candidate text is what proves
  // the step. The wave number must follow, since a newly shown candidate starts at its first wave.
  if (!Press(main, id, what)) return false;
  return Check(
      WaitForText(main, IDC_CANDIDATE_TEXT, CandidateText(toRank, expectation.candidates.size())) &&
          WaitForText(main, IDC_WAVE_NO, WaveNoText(0)),
      what + L": candidate " + std::to_wstring(toRank + 1) + L" comes up");
}

bool StepWave(HWND main, int id, int toWave, const std::wstring& what) {
  if (!Press(main, id, what)) return false;
  // Waiting for the new number keeps a following CheckShown from reading the previous wave.
  return Check(WaitForText(main, IDC_WAVE_NO, WaveNoText(toWave)),
               what + L": " + WaveNoText(toWave) + L" comes up");
}

HWND RequireMain() {
  // A dialog that does not come is reported here, so the phases simply return on null.
  HWND main = WaitForMainDialog(kMainCaption, kFirstWindowMs);
  Check(main != nullptr, L"main dialog is shown");
  return main;
}

Expectation RequireExpectation(const std::wstring& path) {
  // The result is returned even if loading failed; callers test `loaded` before using the
  // candidates.
  Expectation expectation = LoadExpectation(path);
  Check(expectation.loaded, L"expectations read from " + path);
  return expectation;
}

// Presses "参照 and 探索" and returns the open dialog, checked for its filter
// and its hidden read-only box.
HWND OpenBrowseDialog(HWND main, const std::wstring& what) {
  if (!Press(main, IDC_BROWSE_SEARCH, what)) return nullptr;
  // Searched by owner with an empty caption, because the system's captions depend on the locale.
  HWND dialog = WaitForOwnedDialog(main, L"", kStepMs);
  if (!Check(dialog != nullptr, what + L": open dialog owned by the main dialog")) return nullptr;
  CheckEqual(what + L": open dialog filter",
             ReadText(FindControl(dialog, kFileTypeId, L"ComboBox")), L"All (*.*)");
  HWND readOnly = FindControl(dialog, kReadOnlyBoxId);
  // The box may be absent or hidden; both count as not offered.
  Check(!readOnly || !::IsWindowVisible(readOnly), what + L": no read-only check box");
  return dialog;
}

void RunOpenCancel() {
  HWND main = RequireMain();
  if (!main) return;
  // Taken before the dialog opens, since the main dialog is disabled while a modal one is up.
  const Snapshot before = TakeSnapshot(main);
  HWND dialog = OpenBrowseDialog(main, L"open cancelled");
  if (!dialog) return;
  PressAndWaitClosed(dialog, IDCANCEL, L"open dialog");
  // The file dialog can be gone or hidden a moment before its owner is enabled again, so the
  // snapshot waits for that.
  Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStepMs),
        L"open cancelled: window takes input");
  CheckUnchanged(before, TakeSnapshot(main), L"open cancelled");
}

// Chooses a file in the open dialog, checks the report box, then checks the window twice: while
// the report is still up and after it was closed. A file without candidates takes the other branch
// at each of these points.
void RunSearch(const std::wstring& file, const std::wstring& expectPath) {
  HWND main = RequireMain();
  const Expectation expectation = RequireExpectation(expectPath);
  if (!main || !expectation.loaded) return;
  // Holds the texts that must survive a search with no result, and the position text when nothing
  // was probed.
  const Snapshot before = TakeSnapshot(main);
  const std::wstring what = L"search " + NameOf(file);
  HWND dialog = OpenBrowseDialog(main, what);
  if (!dialog) return;
  // The dialog must be gone before the next wait: it has the same owner, and the empty caption
  // would match it in place of the report.
  Check(ChooseFile(dialog, file) && WaitForClosed(dialog, kStepMs), what + L": file chosen");

  const bool found = !expectation.candidates.empty();
  const std::wstring report =
      found ? L"波形データ候補が " + std::to_wstring(expectation.candidates.size()) + L"組あります"
            : L"波形らしきデータは見つかりませんでした";
  // The search runs before the report comes up.
  WaitForOwnedDialog(main, L"", kSearchMs);
  // The wait above takes up the time of the search, so the shorter limit inside ExpectMessageBox
  // applies to a box that should already be up. It looks the box up again, which is why the first
  // result is dropped.
  HWND box = ExpectMessageBox(main, what + L" report", report,
                              found ? BoxIcon::kInformation : BoxIcon::kExclamation);
  if (!Check(box != nullptr, what + L": report box")) return;

  // Before the report box: the name, the emptied list, everything
  // disabled, and the last position the search probed.
  CheckEqual(what + L": file name", ReadText(Control(main, IDC_FILE_NAME)), NameOf(file));
  CheckEqual(what + L": list emptied", static_cast<long long>(ListLines(main).size()), 0);
  CheckButtons(main, what + L" (report up)", {false, false, false, false, false});
  // Place 2 of kSnapshotTexts is the position text.
  const std::wstring positionBefore = before.texts[2];
  // Without a probe the search never moved the position, so the old text has to stand.
  if (expectation.probed) {
    CheckEqual(what + L": last probed position on show", ReadText(Control(main, IDC_POSITION_TEXT)),
               ExpectedPositionText(expectation.lastProbe, expectation.size));
    CheckEqual(what + L": trackbar at the last probed position",
               SendWithTimeout(Control(main, IDC_POSITION_SLIDER), TBM_GETPOS, 0, 0),
               ExpectedSliderPosition(expectation.lastProbe, expectation.size));
  } else {
    CheckEqual(what + L": position text kept", ReadText(Control(main, IDC_POSITION_TEXT)),
               positionBefore);
  }
  // The handler goes on as soon as the box closes, so the checks of the in-between state have to
  // come before this line.
  PressAndWaitClosed(box, IDOK, what + L" report");

  if (found) {
    // Save is enabled only once the report was closed; the rest follows in
    // the same handler, before the window answers the next question.
    Check(WaitUntil([&] { return IsEnabled(main, IDC_SAVE); }, kStepMs),
          what + L": Save enabled after the report");
    CheckShown(main, expectation, 0, 0, what + L" best candidate");
  } else {
    // There is no Save button to wait for in this case; the enabled main dialog is the sign that
    // the box's modal state has ended.
    Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStepMs),
          what + L": window takes input");
    CheckButtons(main, what + L" nothing found", {false, false, false, false, false});
    CheckEqual(what + L": list stays empty", static_cast<long long>(ListLines(main).size()), 0);
    // Wave number, candidate and score texts are left from before.
    CheckEqual(what + L": wave number kept", ReadText(Control(main, IDC_WAVE_NO)), before.texts[1]);
    CheckEqual(what + L": candidate text kept", ReadText(Control(main, IDC_CANDIDATE_TEXT)),
               before.texts[3]);
    CheckEqual(what + L": score text kept", ReadText(Control(main, IDC_SCORE_TEXT)),
               before.texts[4]);
    // Null samples stand for a view without bars.
    ViewIs(main, nullptr, what + L" nothing found");
  }
  // For the screenshot of the candidate on show.
  Print(L"rect main " + RectText(main));
}

// Walks forward through the candidates, back to the first, then up and down through the waves,
// with a full check after each step. With three candidates the ranks go 1, 2, 1, 0 and the waves 1
// to 7, then 6 to 0. It expects the best candidate at its first wave on show, as a successful
// search leaves it.
void RunBrowse(const std::wstring& expectPath) {
  HWND main = RequireMain();
  const Expectation expectation = RequireExpectation(expectPath);
  if (!main || !expectation.loaded || expectation.candidates.empty()) return;
  const int last = static_cast<int>(expectation.candidates.size()) - 1;
  CheckShown(main, expectation, 0, 0, L"browse start");
  for (int rank = 1; rank <= last; ++rank) {
    if (!StepCandidate(main, expectation, IDC_NEXT_CANDIDATE, rank, L"next")) return;
    CheckShown(main, expectation, rank, 0, L"next to " + std::to_wstring(rank + 1));
  }
  // Starts one below the last rank, which the loop above left on show. With a single candidate
  // neither loop runs.
  for (int rank = last - 1; rank >= 0; --rank) {
    if (!StepCandidate(main, expectation, IDC_PREV_CANDIDATE, rank, L"previous")) return;
    CheckShown(main, expectation, rank, 0, L"previous to " + std::to_wstring(rank + 1));
  }
  for (int wave = 1; wave <= 7; ++wave) {
    if (!StepWave(main, IDC_WAVE_PLUS, wave, L"+1")) return;
    CheckShown(main, expectation, 0, wave, L"+1 to " + WaveNoText(wave));
  }
  for (int wave = 6; wave >= 0; --wave) {
    if (!StepWave(main, IDC_WAVE_MINUS, wave, L"-1")) return;
    CheckShown(main, expectation, 0, wave, L"-1 to " + WaveNoText(wave));
  }
  // The remaining steps need a second candidate to move to.
  if (last < 1) return;
  // Another candidate always starts again at its first wave.
  if (!StepWave(main, IDC_WAVE_PLUS, 1, L"+1") || !StepWave(main, IDC_WAVE_PLUS, 2, L"+1")) return;
  // Wave 3 is on show here, so the wave number has to change too, unlike in the loops above where
  // it was No.1 throughout.
  if (!StepCandidate(main, expectation, IDC_NEXT_CANDIDATE, 1, L"next from wave 3")) return;
  CheckShown(main, expectation, 1, 0, L"next from wave 3");
  if (!StepCandidate(main, expectation, IDC_PREV_CANDIDATE, 0, L"back")) return;
  CheckShown(main, expectation, 0, 0, L"back to the best");
}

int ShownRank(HWND main, const Expectation& expectation) {
  const std::wstring text = ReadText(Control(main, IDC_CANDIDATE_TEXT));
  for (std::size_t rank = 0; rank < expectation.candidates.size(); ++rank) {
    if (text == CandidateText(static_cast<int>(rank), expectation.candidates.size()))
      return static_cast<int>(rank);
  }
  // -1 means the text on show fits no candidate of these expectations, for instance because
  // nothing was found yet.
  return -1;
}

// Brings one candidate and wave on show by pressing the buttons as often as needed from wherever
// the window is now. Rank and wave count from 0.
void RunShow(const std::wstring& expectPath, int rank, int wave) {
  HWND main = RequireMain();
  const Expectation expectation = RequireExpectation(expectPath);
  if (!main || !expectation.loaded) return;
  const std::wstring what =
      L"show candidate " + std::to_wstring(rank + 1) + L" " + WaveNoText(wave);
  int current = ShownRank(main, expectation);
  if (!Check(current >= 0 && rank < static_cast<int>(expectation.candidates.size()),
             what + L": a candidate of this file is on show")) {
    return;
  }
  // One step per round, and StepCandidate confirms it before `current` moves on. From rank 0 to
  // rank 2 that is Next twice.
  while (current != rank) {
    const int next = current < rank ? current + 1 : current - 1;
    if (!StepCandidate(main, expectation, current < rank ? IDC_NEXT_CANDIDATE : IDC_PREV_CANDIDATE,
                       next, what))
      return;
    current = next;
  }
  // If the candidate was already right, nothing has reset the wave, so its number is read from the
  // window by trying the eight possible texts.
  int shownWave = 0;
  while (shownWave < 8 && ReadText(Control(main, IDC_WAVE_NO)) != WaveNoText(shownWave))
    ++shownWave;
  while (shownWave != wave) {
    const int next = shownWave < wave ? shownWave + 1 : shownWave - 1;
    if (!StepWave(main, shownWave < wave ? IDC_WAVE_PLUS : IDC_WAVE_MINUS, next, what)) return;
    shownWave = next;
  }
  CheckShown(main, expectation, rank, wave, what);
}

void RunView(const std::vector<std::wstring>& args) {
  HWND main = RequireMain();
  if (!main) return;
  const int* samples = nullptr;
  // Declared outside the branch because `samples` points into it and is used until the end of the
  // function.
  Expectation expectation;
  std::wstring what = L"view black";
  // With fewer than three arguments `samples` stays null and the view has to be black.
  if (args.size() >= 3) {
    expectation = RequireExpectation(args[0]);
    // Arguments count from 1. _wtoi gives 0 for text that is no number, which becomes -1 and is
    // turned down below.
    const int rank = _wtoi(args[1].c_str()) - 1;
    const int wave = _wtoi(args[2].c_str()) - 1;
    if (!expectation.loaded || rank < 0 ||
        rank >= static_cast<int>(expectation.candidates.size()) || wave < 0 || wave > 7) {
      Check(false, L"view phase arguments");
      return;
    }
    samples = &expectation.candidates[static_cast<std::size_t>(rank)]
                   .samples[static_cast<std::size_t>(wave * 32)];
    what = L"view of candidate " + std::to_wstring(rank + 1) + L" " + WaveNoText(wave);
  }
  // This first look may wait for the picture, so it settles what is on show before the forced
  // repaint.
  ViewIs(main, samples, what);
  // Repainting the main dialog includes its children, the view among them, and returns after a
  // pause for the screen to catch up.
  RepaintNow(main);
  // One look only: the view showed the same before the repaint.
  HWND view = Control(main, IDC_WAVE_VIEW);
  RECT client{};
  ::GetClientRect(view, &client);
  std::wstring detail;
  // With a timeout of 0 the view is captured once, so a wrong picture that would correct itself
  // later still fails.
  Check(ViewShows(view, ExpectedWaveView(samples, client.right, client.bottom), 0, &detail),
        what + L": view the same after the window repainted", detail);
}

// A file the program refuses to open: `why` is "missing" (it cannot be
// opened) or "too-large" (2 GiB or more).
void RunOpenRefused(const std::wstring& file, const std::wstring& why) {
  HWND main = RequireMain();
  if (!main) return;
  const std::wstring what = L"refused " + NameOf(file);
  std::wstring text;
  if (why == L"missing") {
    text = L"指定したファイル：" + file + L" は，存在しません。";
  } else if (why == L"too-large") {
    text =
        L"指定したファイル：" + file + L" は 2GB (2147483648 バイト) 以上あるため探索できません。";
  } else {
    // An unknown reason ends the phase before the program is touched.
    Check(false, L"known refusal", why);
    return;
  }
  // A refused file must leave the earlier one on show, so the state from before is compared at the
  // end.
  const Snapshot before = TakeSnapshot(main);
  HWND dialog = OpenBrowseDialog(main, what);
  if (!dialog) return;
  // Waiting for the dialog to go keeps it from being taken for the message box, which has the same
  // owner.
  Check(ChooseFile(dialog, file) && WaitForClosed(dialog, kStepMs), what + L": chosen");
  HWND box = ExpectMessageBox(main, what, text, BoxIcon::kExclamation);
  if (box) PressAndWaitClosed(box, IDOK, what + L" message");
  // Done even when no box came, so the comparison below reads a window that takes input again.
  Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStepMs),
        what + L": window takes input");
  CheckUnchanged(before, TakeSnapshot(main), what);
}

// A source that fails to read part way: the message, then nothing of it on
// show and nothing to browse or save.
void RunReadError(const std::wstring& file) {
  HWND main = RequireMain();
  if (!main) return;
  const std::wstring what = L"read error " + NameOf(file);
  HWND dialog = OpenBrowseDialog(main, what);
  if (!dialog) return;
  Check(ChooseFile(dialog, file) && WaitForClosed(dialog, kStepMs), what + L": chosen");
  HWND box = ExpectMessageBox(main, what, L"指定したファイル：" + file + L" 読み込みできません。",
                              BoxIcon::kExclamation);
  if (box) PressAndWaitClosed(box, IDOK, what + L" message");
  Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStepMs),
        what + L": window takes input");
  // No snapshot is compared here: the program had begun with the new file, so the earlier result
  // is expected to be gone.
  Check(ListLines(main).empty(), what + L": no wave lines on show");
  for (const int id :
       {IDC_PREV_CANDIDATE, IDC_NEXT_CANDIDATE, IDC_SAVE, IDC_WAVE_PLUS, IDC_WAVE_MINUS}) {
    Check(!IsEnabled(main, id), what + L": button " + std::to_wstring(id) + L" disabled");
  }
}

// Takes the name to type, the name the dialog should propose, the overwrite prompt (none, yes, or
// another word for No), the outcome, and optionally the path as the message shows it. For saved
// and failed a message box is checked; for other outcomes none is looked for.
void RunSave(const std::vector<std::wstring>& args) {
  HWND main = RequireMain();
  if (!main) return;
  if (!Check(args.size() >= 4, L"save phase arguments")) return;
  const std::wstring typed = Expand(args[0]);
  const std::wstring& proposed = args[1];
  const std::wstring& prompt = args[2];
  const std::wstring& outcome = args[3];
  // The fifth argument is for a message that names a different path from the one typed; without it
  // the typed name is expected.
  const std::wstring shownPath = args.size() > 4 ? Expand(args[4]) : typed;
  const std::wstring what = L"save " + NameOf(typed);

  const Snapshot before = TakeSnapshot(main);
  if (!Press(main, IDC_SAVE, what)) return;
  HWND dialog = WaitForOwnedDialog(main, L"", kStepMs);
  if (!Check(dialog != nullptr, what + L": save dialog owned by the main dialog")) return;
  CheckEqual(what + L": proposed name", ReadText(FileNameField(dialog)), proposed);
  CheckEqual(what + L": first file type", ReadText(FindControl(dialog, kFileTypeId, L"ComboBox")),
             L"Plinkett Bank file (*.fxb)");

  // Here the dialog is cancelled without typing a name. A cancel after the overwrite prompt takes
  // the other branch.
  if (prompt == L"none" && outcome == L"cancelled") {
    PressAndWaitClosed(dialog, IDCANCEL, what + L" dialog");
  } else {
    Check(ChooseFile(dialog, typed), what + L": name typed");
    if (prompt != L"none") {
      // The prompt belongs to the save dialog, not to the main dialog, so the search uses the save
      // dialog as owner.
      HWND question = WaitForOwnedDialog(dialog, L"", kStepMs);
      if (!Check(question != nullptr, what + L": overwrite prompt owned by the save dialog"))
        return;
      Check(DialogButton(question, kYesId) && DialogButton(question, kNoId),
            what + L": prompt asks yes or no");
      if (prompt == L"yes") {
        PressAndWaitClosed(question, kYesId, what + L" prompt");
      } else {
        PressAndWaitClosed(question, kNoId, what + L" prompt");
        // No answers the prompt alone: the save dialog must still be up, and it is then cancelled
        // so that the wait below can succeed.
        Check(::IsWindowVisible(dialog) != FALSE, what + L": save dialog stays after No");
        PressAndWaitClosed(dialog, IDCANCEL, what + L" dialog");
      }
    }
    // Also needed before the message box is sought, as both are owned by the main dialog and the
    // search takes whichever it finds.
    Check(WaitForClosed(dialog, kStepMs), what + L": save dialog closed");
    if (outcome == L"saved" || outcome == L"failed") {
      const bool saved = outcome == L"saved";
      HWND box =
          ExpectMessageBox(main, what,
                           saved ? shownPath + L" に保存しました"
                                 : L"指定したファイル：" + shownPath + L" 書き込みできません。",
                           saved ? BoxIcon::kInformation : BoxIcon::kExclamation);
      if (box) PressAndWaitClosed(box, IDOK, what + L" message");
    }
  }
  Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStepMs),
        what + L": window takes input");
  // A save changes nothing on show.
  CheckUnchanged(before, TakeSnapshot(main), what);
}

void RunClose() {
  HWND main = RequireMain();
  if (!main) return;
  // Opened before the click, because the process is found through the window, and the window goes
  // away on exit.
  ProcessWatch process(main);
  if (!Press(main, IDOK, L"exit")) return;
  DWORD exitCode = 0;
  Check(process.WaitForEnd(kStepMs, &exitCode), L"program ends by the exit button");
}

}  // namespace

bool RunWorkPhase(const std::wstring& phase, const std::vector<std::wstring>& args) {
  // An argument that was not given reads as empty text, so the phases can be called without
  // counting first.
  auto arg = [&](std::size_t i) { return i < args.size() ? Expand(args[i]) : std::wstring(); };
  if (phase == L"work-open-cancel") {
    RunOpenCancel();
  } else if (phase == L"work-search") {
    RunSearch(arg(0), arg(1));
  } else if (phase == L"work-browse") {
    RunBrowse(arg(0));
  } else if (phase == L"work-show") {
    // The command line counts from 1: \"work-show FILE 2 3\" asks for rank 1 and wave 2.
    RunShow(arg(0), _wtoi(arg(1).c_str()) - 1, _wtoi(arg(2).c_str()) - 1);
  } else if (phase == L"work-view") {
    std::vector<std::wstring> expanded;
    for (std::size_t i = 0; i < args.size(); ++i) expanded.push_back(arg(i));
    // The single word \"black\" becomes an empty list, which RunView takes as a request for the
    // black view.
    RunView(args.size() == 1 && args[0] == L"black" ? std::vector<std::wstring>{} : expanded);
  } else if (phase == L"work-open-refused") {
    RunOpenRefused(arg(0), arg(1));
  } else if (phase == L"work-read-error") {
    RunReadError(arg(0));
  } else if (phase == L"work-save") {
    // Passed on as given: RunSave checks the number of arguments itself and expands just the typed
    // name and the shown path.
    RunSave(args);
  } else if (phase == L"work-close") {
    RunClose();
  } else {
    // Tells the caller that the name is unknown, which wmain reports as a failed check.
    return false;
  }
  return true;
}

}  // namespace driver
