// The system's file dialogs and message boxes as the program shows them,
// found by owner and control IDs (their captions follow Wine's locale).
#pragma once

#include <windows.h>

#include <string>

namespace driver {

// The file-name field of an open or save dialog; null if there is none.
HWND FileNameField(HWND fileDialog);
// The push button with this ID (list and toolbar controls share ID 1).
HWND DialogButton(HWND dialog, int id);
// Types `path` into the dialog's name field and presses its OK button.
bool ChooseFile(HWND fileDialog, const std::wstring& path);
// Presses the button and waits until the dialog has gone.
bool PressAndWaitClosed(HWND dialog, int buttonId, const std::wstring& what);

enum class BoxIcon { kExclamation, kInformation };

// Waits for a message box owned by `owner` and checks its caption, text and
// icon; returns it (still open) or null when none came.
HWND ExpectMessageBox(HWND owner, const std::wstring& what, const std::wstring& text, BoxIcon icon);

}  // namespace driver
