// The main dialog's controls as a user sees them.
#include "MainWindowModel.h"

namespace driver {

const std::vector<ExpectedControl>& MainControls() {
  static const std::vector<ExpectedControl> controls = {
      {1001, L"Button", L"参照 and 探索"},
      {1051, L"Button", L"前候補"},
      {1052, L"Button", L"次候補"},
      {1042, L"Button", L"保存"},
      {1043, L"Button", L"+1"},
      {1044, L"Button", L"-1"},
      {1, L"Button", L"終了"},
      {1000, L"Edit", L""},
      {1034, L"ListBox", L""},
      {1039, L"Edit", L""},
      {-1, L"Button", L"探索したいファイル"},
      {-1, L"Button", L"波形"},
      {1045, L"msctls_trackbar32", L""},
      {-1, L"Button", L"発見位置"},
      {1046, L"Edit", L""},
      {1048, L"Edit", L""},
      {1049, L"Edit", L""},
      {-1, L"Button", L"波形データ候補"},
      {-1, L"Static", L"波形らしさ指数"},
      {1057, L"Static", L""},
  };
  return controls;
}

const std::vector<int>& MainEdits() {
  static const std::vector<int> edits = {1000, 1039, 1046, 1048, 1049};
  return edits;
}

const std::vector<ButtonState>& StartButtons() {
  static const std::vector<ButtonState> buttons = {
      {1001, true}, {1, true}, {1051, false}, {1052, false}, {1042, false}, {1043, false}, {1044, false},
  };
  return buttons;
}

}  // namespace driver
