// File-dialog and message-box handling from outside the program.
#include "SystemDialogs.h"

#include "MainWindowModel.h"
#include "Pixels.h"
#include "Report.h"
#include "WindowQuery.h"

namespace driver {

namespace {

// Works dialogs of another process by finding their controls by ID and class, sending text with a
// timeout and posting clicks. ChooseFile and PressAndWaitClosed both go through DialogButton.
// ExpectMessageBox leaves the box open for the caller, who closes it, for example with
// PressAndWaitClosed, before going on.
constexpr DWORD kStepMs = 10000;
constexpr int kExplorerNameId = 0x47C;  // combo box, its inner combo and edit
constexpr int kClassicNameId = 0x480;
constexpr int kMessageTextId = 0xFFFF;
constexpr int kMessageIconId = 0x440;

// How well the box's icon matches `icon` drawn by us over the same background.
double IconMatch(HWND iconControl, LPCWSTR icon) {
  // The comparison covers a 32x32 square from the control's top-left corner, whatever size the
  // control has.
  RECT area = ClientRectOnScreen(iconControl);
  area.right = area.left + 32;
  area.bottom = area.top + 32;
  const Image shown = CaptureScreen(area);
  // The corner pixel of the capture serves as background colour, so the reference icon is blended
  // over what the box really shows there.
  return MatchRatio(shown, RenderIcon(::LoadIconW(nullptr, icon), 32, shown.At(0, 0)));
}

}  // namespace

HWND FileNameField(HWND fileDialog) {
  // The classic ID is tried first. The Explorer ID belongs to a combo box as well as its edit, so
  // the class filter is what picks the edit.
  if (HWND classic = FindControl(fileDialog, kClassicNameId, L"Edit")) return classic;
  return FindControl(fileDialog, kExplorerNameId, L"Edit");
}

HWND DialogButton(HWND dialog, int id) {
  return FindControl(dialog, id, L"Button");
}

bool ChooseFile(HWND fileDialog, const std::wstring& path) {
  HWND field = FileNameField(fileDialog);
  HWND ok = DialogButton(fileDialog, IDOK);
  if (!field || !ok) return false;
  // The text is sent, not posted: the call waits for the field to take it before the click is
  // queued.
  SendWithTimeout(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  Click(ok);
  return true;
}

bool PressAndWaitClosed(HWND dialog, int buttonId, const std::wstring& what) {
  HWND button = DialogButton(dialog, buttonId);
  if (!Check(button != nullptr, what + L": button " + std::to_wstring(buttonId) + L" is there"))
    return false;
  Click(button);
  return Check(WaitForClosed(dialog, kStepMs), what + L": closes");
}

HWND ExpectMessageBox(HWND owner, const std::wstring& what, const std::wstring& text,
                      BoxIcon icon) {
  // An empty caption matches any dialog of this owner, so a wrong caption shows up as a failed
  // comparison below and not as a missing box.
  HWND box = WaitForOwnedDialog(owner, L"", kStepMs);
  if (!Check(box != nullptr, what + L": message box owned by the main dialog")) return nullptr;
  CheckEqual(what + L": caption", ReadText(box), kMainCaption);
  CheckEqual(what + L": text", ReadText(FindControl(box, kMessageTextId)), text);
  Check(DialogButton(box, IDOK) != nullptr && DialogButton(box, IDCANCEL) == nullptr,
        what + L": an OK button only");
  HWND iconControl = FindControl(box, kMessageIconId);
  if (Check(iconControl != nullptr, what + L": has an icon")) {
    const bool wantWarning = icon == BoxIcon::kExclamation;
    // The box can be found before it has painted its icon: wait as a person would.
    WaitUntil(
        [&] { return IconMatch(iconControl, wantWarning ? IDI_WARNING : IDI_INFORMATION) > 0.99; },
        kStepMs);
    // Both icons are measured again after the wait, so a timeout still reports real figures. The
    // wanted icon must match above 0.99 and also beat the other one.
    const double warning = IconMatch(iconControl, IDI_WARNING);
    const double information = IconMatch(iconControl, IDI_INFORMATION);
    const double want = wantWarning ? warning : information;
    const double other = wantWarning ? information : warning;
    Check(want > 0.99 && other < want,
          what + (wantWarning ? L": exclamation icon" : L": information icon"),
          L"match " + std::to_wstring(want) + L", other icon " + std::to_wstring(other));
  }
  return box;
}

}  // namespace driver
