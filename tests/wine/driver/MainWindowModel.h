// What the driver expects of the program's windows: captions, controls in
// template order, and which buttons are enabled in a given state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "res/resource.h"

namespace driver {

inline const std::wstring kMainCaption = L"Wavelode";
inline const std::wstring kAboutCaption = L"バージョン情報 Wavelode";

struct ExpectedControl {
  int id;
  const wchar_t* className;
  const wchar_t* text;
};

// Every child of the main dialog in template (and tab) order.
const std::vector<ExpectedControl>& MainControls();

// The five read-only edits (file name, wave number, position, candidate, score).
const std::vector<int>& MainEdits();

struct ButtonState {
  int id;
  bool enabled;
};

// Right after the dialog opened: only browse-and-search and exit respond.
const std::vector<ButtonState>& StartButtons();

}  // namespace driver
