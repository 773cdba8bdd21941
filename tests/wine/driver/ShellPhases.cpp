// Start state, About box and the ways to end the program, checked through
// window messages from outside the program.
#include "ShellPhases.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "MainWindowModel.h"
#include "Pixels.h"
#include "Report.h"
#include "WindowQuery.h"

namespace driver {

namespace {

// Drives the program from outside and checks what its windows then show. Each phase first gets the
// main dialog through RequireMainDialog and gives up if there is none. No state is kept here
// between phases; it lives in the program's open windows. So order matters: RunAboutOpen leaves
// the box up for RunAboutClose, and RunSystemMenuOpen leaves the menu up for
// RunSystemMenuChooseLast, which in turn leaves an About box open. RunEnd comes last, as it ends
// the program.
constexpr DWORD kFirstWindowMs = 30000;
constexpr DWORD kStepMs = 10000;
// The system uses the low four bits of a WM_SYSCOMMAND id itself and keeps its own commands from
// 0xF000 up, so this id has those bits clear and lies below.
constexpr UINT kAboutCommand = 0x0010;

// Counts as a check of its own in every phase; on null the failure is already reported and the
// caller just returns.
HWND RequireMainDialog() {
  HWND main = WaitForMainDialog(kMainCaption, kFirstWindowMs);
  Check(main != nullptr, L"main dialog is shown", L"no visible dialog captioned Wavelode");
  return main;
}

bool IsCentredOver(const RECT& inner, const RECT& outer) {
  // The sums are twice the centres, so the limit of 2 below means one pixel. An inner span of 100
  // to 201 over an outer one of 0 to 300 gives 301 - 300 = 1 and passes.
  const long dx = (inner.left + inner.right) - (outer.left + outer.right);
  const long dy = (inner.top + inner.bottom) - (outer.top + outer.bottom);
  // Halving an odd difference loses a pixel.
  return std::labs(dx) <= 2 && std::labs(dy) <= 2;
}

void CheckControlsInOrder(HWND main) {
  const auto& expected = MainControls();
  std::size_t index = 0;
  for (HWND child = ::GetWindow(main, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT), ++index) {
    // Stops at the first extra control, before the table is read past its end. Missing controls
    // end the loop early instead and show up in the count check after it.
    if (index >= expected.size()) {
      Check(false, L"no control beyond the template's", L"extra " + ClassNameOf(child));
      return;
    }
    const ExpectedControl& want = expected[index];
    auto describe = [](int id, const std::wstring& className, const std::wstring& text) {
      return std::to_wstring(id) + L" " + className + L" \"" + text + L"\"";
    };
    // Id, class and text are compared as one string, so a single FAIL line shows the whole
    // control.
    CheckEqual(L"control #" + std::to_wstring(index + 1),
               describe(::GetDlgCtrlID(child), ClassNameOf(child), ReadText(child)),
               describe(want.id, want.className, want.text));
  }
  CheckEqual(L"control count", static_cast<long long>(index),
             static_cast<long long>(expected.size()));
}

// What must hold whenever no file was searched yet: at the start and after
// the About box closed again.
void CheckEmptyState(HWND main, const std::wstring& when) {
  for (int id : MainEdits()) {
    CheckEqual(when + L": edit " + std::to_wstring(id) + L" is empty",
               ReadText(FindControl(main, id)), L"");
  }
  HWND list = FindControl(main, IDC_WAVE_LIST);
  CheckEqual(when + L": list is empty", SendWithTimeout(list, LB_GETCOUNT, 0, 0), 0);

  HWND slider = FindControl(main, IDC_POSITION_SLIDER);
  CheckEqual(when + L": trackbar position", SendWithTimeout(slider, TBM_GETPOS, 0, 0), 0);
  CheckEqual(when + L": trackbar minimum", SendWithTimeout(slider, TBM_GETRANGEMIN, 0, 0), 0);
  CheckEqual(when + L": trackbar maximum", SendWithTimeout(slider, TBM_GETRANGEMAX, 0, 0), 10000);
  // The count includes the ticks at both ends: 9 inner ones and 2 make 11.
  CheckEqual(when + L": trackbar tick count", SendWithTimeout(slider, TBM_GETNUMTICS, 0, 0), 11);
  // The ticks between the ends: 1000, 2000, ..., 9000.
  bool everyThousand = true;
  // TBM_GETTIC numbers the inner ticks from 0, so index 0 must give 1000 and index 8 must give
  // 9000. The results are gathered into one flag to print one line, not nine.
  for (int i = 0; i < 9; ++i)
    everyThousand &= SendWithTimeout(slider, TBM_GETTIC, i, 0) == 1000 * (i + 1);
  Check(everyThousand, when + L": a tick every 1000");
  Check(::IsWindowEnabled(slider) != FALSE, when + L": trackbar enabled");

  for (const ButtonState& button : StartButtons()) {
    const bool enabled = ::IsWindowEnabled(FindControl(main, button.id)) != FALSE;
    Check(enabled == button.enabled, when + L": button " + std::to_wstring(button.id) +
                                         (button.enabled ? L" enabled" : L" disabled"));
  }
  Check(FocusOf(main) == FindControl(main, IDC_BROWSE_SEARCH), when + L": focus on 1001",
        L"focus is on id " + std::to_wstring(::GetDlgCtrlID(FocusOf(main))));
}

// The program's icon 128 as the system draws it at `size` pixels.
HICON LoadProgramIcon(const std::wstring& appPath, int size) {
  // Loaded as a data file, the executable only gives access to its resources and none of its code
  // runs in the driver.
  HMODULE app = ::LoadLibraryExW(appPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!app) return nullptr;
  // LR_SHARED would tie the icon to the module; a copy outlives it.
  HICON icon =
      static_cast<HICON>(::LoadImageW(app, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
  ::FreeLibrary(app);
  // The caller owns the icon and must destroy it.
  return icon;
}

// The caption's left end shows the program icon set as the window's small icon.
void CheckCaptionIcon(HWND main, const std::wstring& appPath) {
  // Loaded at 32 and drawn at 16 below, so the pattern is the large picture scaled down, not a
  // separate 16 pixel one from the resource.
  HICON icon = LoadProgramIcon(appPath, 32);
  if (!Check(icon != nullptr, L"program icon 128 loads from the executable")) return;
  RECT window{};
  ::GetWindowRect(main, &window);
  const RECT client = ClientRectOnScreen(main);
  // The strip takes in the frame and caption above the client area. The icon's exact place in it
  // depends on the border widths, hence the search for the best match.
  const RECT caption{window.left, window.top, window.left + 48, client.top};
  const Image shown = CaptureScreen(caption);
  // The colour behind the icon is sampled at the strip's right edge, column 47, clear of an icon
  // at the left end. Transparent parts of the pattern then match the caption.
  const double ratio = BestMatchRatio(shown, RenderIcon(icon, 16, shown.At(shown.width - 1, 2)));
  // Of the 256 pixels at least 244 must agree, which leaves room for small drawing differences.
  Check(ratio > 0.95, L"caption shows the program icon", L"best match " + std::to_wstring(ratio));
  ::DestroyIcon(icon);
}

}  // namespace

void RunStartState(const std::wstring& appPath) {
  HWND main = RequireMainDialog();
  if (!main) return;
  CheckEqual(L"main caption", ReadText(main), kMainCaption);
  CheckControlsInOrder(main);
  CheckEmptyState(main, L"start");

  RECT window{};
  ::GetWindowRect(main, &window);
  // The work area leaves out the taskbar, so the centre can differ from that of the full screen.
  RECT workArea{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  Check(IsCentredOver(window, workArea), L"main dialog centred on the screen",
        L"window " + RectText(main));

  CheckCaptionIcon(main, appPath);

  Print(L"rect main " + RectText(main));
  // The static text and a group box caption, for the glyph checks.
  for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Found by text because both controls have the id IDC_STATIC.
    if (ReadText(child) == L"波形らしさ指数") Print(L"rect index-label " + RectText(child));
    if (ReadText(child) == L"探索したいファイル") Print(L"rect file-group " + RectText(child));
  }
}

void RunAboutOpen(const std::wstring& appPath) {
  HWND main = RequireMainDialog();
  if (!main) return;
  ::PostMessageW(main, WM_SYSCOMMAND, kAboutCommand, 0);
  // The command was posted because a sent one would not return until a modal box had closed, too
  // late to look at it.
  HWND about = WaitForOwnedDialog(main, kAboutCaption, kStepMs);
  if (!Check(about != nullptr, L"About box opens, owned by the main dialog")) return;
  Check(!::IsWindowEnabled(main), L"main dialog waits while the About box is up");

  HWND icon = ::GetWindow(about, GW_CHILD);
  HWND version = ::GetWindow(icon, GW_HWNDNEXT);
  HWND copyright = ::GetWindow(version, GW_HWNDNEXT);
  HWND ok = ::GetWindow(copyright, GW_HWNDNEXT);
  CheckEqual(L"About icon is a static", ClassNameOf(icon), L"Static");
  CheckEqual(L"About version text", ReadText(version), L"Wavelode Version 1.01");
  Check(!ReadText(copyright).empty(), L"About copyright line has text");
  CheckEqual(L"About OK button id", ::GetDlgCtrlID(ok), IDOK);
  CheckEqual(L"About OK button text", ReadText(ok), L"OK");

  RECT aboutRect{};
  RECT mainRect{};
  ::GetWindowRect(about, &aboutRect);
  ::GetWindowRect(main, &mainRect);
  Check(IsCentredOver(aboutRect, mainRect), L"About box centred over the main dialog",
        L"about " + RectText(about) + L", main " + RectText(main));

  // The icon control shows the program's icon 128 at its natural size.
  HICON expected = LoadProgramIcon(appPath, 32);
  if (Check(expected != nullptr, L"program icon 128 loads from the executable")) {
    RECT iconRect = ClientRectOnScreen(icon);
    // Cut to 32 by 32, since MatchRatio gives 0 for images of different sizes.
    iconRect.right = iconRect.left + 32;
    iconRect.bottom = iconRect.top + 32;
    const Image shown = CaptureScreen(iconRect);
    // The corner pixel serves as the background, which relies on the icon being transparent there.
    // Above 0.99, at most 10 of the 1024 pixels may differ.
    const double ratio = MatchRatio(shown, RenderIcon(expected, 32, shown.At(0, 0)));
    Check(ratio > 0.99, L"About box shows the program icon", L"match " + std::to_wstring(ratio));
    ::DestroyIcon(expected);
  }
  Print(L"rect about " + RectText(about));
  // The caption's text side: from the left border to the middle, between
  // the window's top edge and its client area.
  const RECT client = ClientRectOnScreen(about);
  // Printed as left, top, right, bottom. With the window from 100 to 400 across, the strip runs
  // from 102 to 250.
  Print(L"rect about-caption " + std::to_wstring(aboutRect.left + 2) + L" " +
        std::to_wstring(aboutRect.top + 2) + L" " +
        std::to_wstring((aboutRect.left + aboutRect.right) / 2) + L" " +
        std::to_wstring(client.top - 1));
  Print(L"rect about-version " + RectText(version));
}

void RunAboutClose(const std::wstring& way) {
  HWND main = RequireMainDialog();
  if (!main) return;
  HWND about = WaitForOwnedDialog(main, kAboutCaption, kStepMs);
  if (!Check(about != nullptr, L"About box is up")) return;
  if (way == L"ok") {
    Click(FindControl(about, IDOK));
  } else if (way == L"escape") {
    // The key goes to the control with the focus, where a real keystroke would arrive.
    PressKey(FocusOf(about), VK_ESCAPE);
  } else if (way == L"close-box") {
    ::PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    Check(false, L"known way to close the About box", way);
    // Without this return the driver would wait the full time for a close that nobody asked for.
    return;
  }
  Check(WaitForClosed(about, kStepMs), L"About box closes by " + way);
  // The box closing, the main dialog being enabled and the focus coming back are seen from another
  // process at separate moments, so each gets its own wait.
  Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kStepMs),
        L"main dialog takes input again");
  Check(::IsWindowVisible(main) != FALSE, L"main dialog still open");
  // The result is dropped on purpose: CheckEmptyState tests the focus again and reports it.
  WaitUntil([&] { return FocusOf(main) == FindControl(main, IDC_BROWSE_SEARCH); }, kStepMs);
  CheckEmptyState(main, L"after About (" + way + L")");
}

void RunSystemMenuOpen() {
  HWND main = RequireMainDialog();
  if (!main) return;
  // Alt+Space, as the system delivers it.
  ::PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
  HWND menu = nullptr;
  const bool shown = WaitUntil(
      [&] {
        // #32768 is the system's window class for menus. The search covers the whole desktop and
        // does not ask whose menu it is, so no other program may have one open.
        menu = ::FindWindowW(L"#32768", nullptr);
        return menu && ::IsWindowVisible(menu);
      },
      kStepMs);
  if (!Check(shown, L"system menu opens")) return;
  Print(L"rect system-menu " + RectText(menu));
}

void RunSystemMenuChooseLast() {
  HWND main = RequireMainDialog();
  if (!main) return;
  HWND menu = ::FindWindowW(L"#32768", nullptr);
  if (!Check(menu && ::IsWindowVisible(menu), L"system menu is up")) return;
  // Up from the first item wraps to the last one.
  PressKey(main, VK_UP);
  // While a menu is up, the thread of its owner window reads the keys, so they are addressed to
  // the dialog and not to the menu window.
  PressKey(main, VK_RETURN);
  HWND about = WaitForOwnedDialog(main, kAboutCaption, kStepMs);
  Check(about != nullptr, L"the menu's last item opens the About box");
}

void RunMinimiseRestore() {
  HWND main = RequireMainDialog();
  if (!main) return;
  RECT before{};
  ::GetWindowRect(main, &before);
  // Other system commands than About go to the system's default handling.
  ::PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // The posted command returns before anything has happened, so the state is polled. Restoring
  // before the dialog is iconic would test nothing.
  Check(WaitUntil([&] { return ::IsIconic(main) != FALSE; }, kStepMs), L"main dialog minimises");
  ::PostMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
  Check(WaitUntil([&] { return !::IsIconic(main) && ::IsWindowVisible(main); }, kStepMs),
        L"main dialog restores");
  // Wine clears the minimised state before it moves the window back.
  RECT after{};
  // Only gives the move time to finish. The check below judges the last rectangle read and reports
  // a window that never came back.
  WaitUntil([&] { return ::GetWindowRect(main, &after) && ::EqualRect(&before, &after); }, kStepMs);
  Check(::EqualRect(&before, &after) != FALSE, L"main dialog back where it was", RectText(main));
}

void RunEnd(const std::wstring& way) {
  struct Ending {
    const wchar_t* way;
    DWORD result;  // the dialog result the process exits with
  };
  static const Ending kEndings[] = {
      {L"exit-button", IDOK}, {L"close-box", IDCANCEL}, {L"wm-close", IDCANCEL},
      {L"escape", IDCANCEL},  {L"enter-on-edit", IDOK}, {L"enter-on-list", IDOK},
  };
  // Looked up before the program is touched, so a mistyped way fails at once and leaves the
  // program running.
  const Ending* ending = nullptr;
  for (const Ending& candidate : kEndings) {
    if (way == candidate.way) ending = &candidate;
  }
  if (!Check(ending != nullptr, L"known way to end", way)) return;

  HWND main = RequireMainDialog();
  if (!main) return;
  // Set up before the ending is triggered, because the window that leads to the process is gone
  // afterwards.
  ProcessWatch process(main);
  if (!Check(process.IsOpen(), L"program process can be watched")) return;

  if (way == L"exit-button") {
    HWND exit = FindControl(main, IDOK);
    if (!Check(::IsWindowEnabled(exit) != FALSE, L"exit button enabled")) return;
    Click(exit);
  } else if (way == L"close-box") {
    ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (way == L"wm-close") {
    ::PostMessageW(main, WM_CLOSE, 0, 0);
  } else if (way == L"escape") {
    PressKey(FocusOf(main), VK_ESCAPE);
  } else {
    // Only the two enter ways are left here, as the table has ruled out unknown names. The focus
    // change is posted as WM_NEXTDLGCTL so that the dialog makes it in its own thread; TRUE says
    // that the first parameter is a window handle.
    HWND target = FindControl(main, way == L"enter-on-edit" ? IDC_FILE_NAME : IDC_WAVE_LIST);
    ::PostMessageW(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    // Enter must not be pressed before the focus has arrived, or the phase would test some other
    // control.
    if (!Check(WaitUntil([&] { return FocusOf(main) == target; }, kStepMs),
               L"focus moved to control " + std::to_wstring(::GetDlgCtrlID(target)))) {
      return;
    }
    PressKey(target, VK_RETURN);
  }
  DWORD exitCode = 0;
  // The exit code is compared only if the process ended in time; otherwise the zero it starts with
  // would be taken for a result.
  if (Check(process.WaitForEnd(kStepMs, &exitCode), L"program ends by " + way)) {
    CheckEqual(L"dialog result of " + way, exitCode, ending->result);
  }
}

}  // namespace driver
