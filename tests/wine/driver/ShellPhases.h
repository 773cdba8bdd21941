// Driver phases for the application shell: start state, About box, and the
// ways the program ends. Each returns after its checks; the caller prints
// the summary.
#pragma once

#include <string>

namespace driver {

// Waits for the main dialog, checks its start state and prints its
// rectangle and those of its texts for the screenshot checks. appPath: the
// program, whose icon the caption must show.
void RunStartState(const std::wstring& appPath);
// Opens the About box from the system-menu command and checks it. appPath:
// the program, whose icon the box must show.
void RunAboutOpen(const std::wstring& appPath);
// Closes the About box (ok | escape | close-box) and checks that the main
// dialog is back as it was.
void RunAboutClose(const std::wstring& way);
// Opens the main dialog's system menu as Alt+Space does and prints its
// rectangle for the screenshot.
void RunSystemMenuOpen();
// With the system menu up, chooses its last item by keyboard and checks that
// the About box opens.
void RunSystemMenuChooseLast();
// Minimises and restores the main dialog through system commands.
void RunMinimiseRestore();
// Ends the program one way (exit-button | close-box | wm-close | escape |
// enter-on-edit | enter-on-list) and checks the dialog result it exits with.
void RunEnd(const std::wstring& way);

}  // namespace driver
