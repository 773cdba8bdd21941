// The main dialog's controls as a user sees them.
#include "MainWindowModel.h"

namespace driver {

// Supplies the reference tables that the phases compare with the live dialog. Each table is a
// function-local static, built on the first call and handed out by const reference, so a caller
// may hold on to it. The controls are matched by position, which makes their order part of the
// expectation: IDC_STATIC stands on five rows that no id lookup could tell apart. The edits and
// buttons are looked up by id, so their order is free.
const std::vector<ExpectedControl>& MainControls() {
  static const std::vector<ExpectedControl> controls = {
      {IDC_BROWSE_SEARCH, L"Button", L"参照 and 探索"},
      {IDC_PREV_CANDIDATE, L"Button", L"前候補"},
      {IDC_NEXT_CANDIDATE, L"Button", L"次候補"},
      {IDC_SAVE, L"Button", L"保存"},
      {IDC_WAVE_PLUS, L"Button", L"+1"},
      {IDC_WAVE_MINUS, L"Button", L"-1"},
      {IDOK, L"Button", L"終了"},
      {IDC_FILE_NAME, L"Edit", L""},
      {IDC_WAVE_LIST, L"ListBox", L""},
      {IDC_WAVE_NO, L"Edit", L""},
      {IDC_STATIC, L"Button", L"探索したいファイル"},
      {IDC_STATIC, L"Button", L"波形"},
      {IDC_POSITION_SLIDER, L"msctls_trackbar32", L""},
      {IDC_STATIC, L"Button", L"発見位置"},
      {IDC_POSITION_TEXT, L"Edit", L""},
      {IDC_CANDIDATE_TEXT, L"Edit", L""},
      {IDC_SCORE_TEXT, L"Edit", L""},
      {IDC_STATIC, L"Button", L"波形データ候補"},
      {IDC_STATIC, L"Static", L"波形らしさ指数"},
      {IDC_WAVE_VIEW, L"Static", L""},
  };
  return controls;
}

const std::vector<int>& MainEdits() {
  static const std::vector<int> edits = {IDC_FILE_NAME, IDC_WAVE_NO, IDC_POSITION_TEXT,
                                         IDC_CANDIDATE_TEXT, IDC_SCORE_TEXT};
  return edits;
}

// The group boxes are of class Button too, but share IDC_STATIC and so cannot be listed by id
// here.
const std::vector<ButtonState>& StartButtons() {
  static const std::vector<ButtonState> buttons = {
      {IDC_BROWSE_SEARCH, true},   {IDOK, true},      {IDC_PREV_CANDIDATE, false},
      {IDC_NEXT_CANDIDATE, false}, {IDC_SAVE, false}, {IDC_WAVE_PLUS, false},
      {IDC_WAVE_MINUS, false},
  };
  return buttons;
}

}  // namespace driver
