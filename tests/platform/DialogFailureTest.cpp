// What the dialog layer does when a handler throws, run under Wine: the
// dialog ends with IDABORT, the user is told once (with the exception's text
// when it has one), and no handler runs again while the message is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DialogFailureIds.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"

namespace {

using namespace wavelode;

struct ShownBox {
  std::wstring text;
  UINT type;

  bool operator==(const ShownBox& other) const { return text == other.text && type == other.type; }
};

void PrintTo(const ShownBox& box, std::ostream* out) {
  *out << ::testing::PrintToString(box.text) << " type 0x" << std::hex << box.type << std::dec;
}

// Records the message boxes instead of showing them. Like a real box, it
// runs the pending messages of the thread while it is "open", so a handler
// that is still reachable then would be seen running.
class RecordingApp : public CWinApp {
 public:
  int DoMessageBox(const std::wstring& text, UINT type, UINT) override {
    shown.push_back({text, type});
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    return IDOK;
  }
  std::vector<ShownBox> shown;
};

RecordingApp theApp;

enum class Failure { kNone, kStandardInInit, kStandardInClick, kOtherInClick };

class FailingDialog : public CDialog {
 public:
  explicit FailingDialog(Failure failure) : CDialog(IDD_FAILING), m_failure(failure) {}
  int m_clicks = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_failure == Failure::kStandardInInit) throw std::runtime_error("disk on fire");
    // Two clicks queued: after a failure the second arrives while the
    // message is shown and must not reach the handler.
    const int clicks = m_failure == Failure::kNone ? 1 : 2;
    for (int i = 0; i < clicks; ++i) {
      ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FAILING_BUTTON, BN_CLICKED), 0);
    }
    return TRUE;
  }

  MessageMap GetMessageMap() const override {
    static const MessageMapEntry kMessageMap[] = {
        MapButtonClicked(IDC_FAILING_BUTTON, &FailingDialog::OnAct),
    };
    return {kMessageMap, 1};
  }

 private:
  void OnAct() {
    ++m_clicks;
    if (m_failure == Failure::kStandardInClick) throw std::runtime_error("disk on fire");
    if (m_failure == Failure::kOtherInClick) throw 42;
    EndDialog(IDOK);
  }

  Failure m_failure;
};

const std::wstring kFailureSentence = L"予期しないエラーが起きたため、このウィンドウを閉じます。";
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;

struct FailureCase {
  const char* name;
  Failure failure;
  INT_PTR result;
  int clicks;
  std::vector<ShownBox> boxes;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class DialogFailure : public ::testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    theApp.m_hInstance = ::GetModuleHandleW(nullptr);
    theApp.shown.clear();
  }
};

TEST_P(DialogFailure, EndsTheDialogOnceWithAMessage) {
  const FailureCase& c = GetParam();
  FailingDialog dialog(c.failure);

  EXPECT_EQ(dialog.DoModal(), c.result);
  EXPECT_EQ(dialog.m_clicks, c.clicks) << "times the handler ran";
  EXPECT_EQ(theApp.shown, c.boxes);
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the dialog window is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, DialogFailure,
    ::testing::Values(FailureCase{"NoFailureTheHandlerEndsTheDialog", Failure::kNone, IDOK, 1, {}},
                      FailureCase{"StandardExceptionInOnInitDialog",
                                  Failure::kStandardInInit,
                                  IDABORT,
                                  0,
                                  {{kFailureSentence + L"\n\ndisk on fire", kErrorBox}}},
                      FailureCase{"StandardExceptionInAClickHandler",
                                  Failure::kStandardInClick,
                                  IDABORT,
                                  1,
                                  {{kFailureSentence + L"\n\ndisk on fire", kErrorBox}}},
                      FailureCase{"OtherExceptionInAClickHandler",
                                  Failure::kOtherInClick,
                                  IDABORT,
                                  1,
                                  {{kFailureSentence, kErrorBox}}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
