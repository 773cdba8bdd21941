// What the dialog layer does when a handler throws, run under Wine: the
// dialog ends with IDABORT, the user is told once (with the exception's text
// when it has one), and no handler runs again while the message is shown.
// Prints one line per check and exits non-zero if any failed.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogFailureIds.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"

namespace {

using namespace wavelode;

int failures = 0;

void Check(bool passed, const std::string& what) {
  std::printf("%s %s\n", passed ? "ok  " : "FAIL", what.c_str());
  if (!passed) ++failures;
}

struct ShownBox {
  std::wstring text;
  UINT type;
};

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

void CheckFailures() {
  const struct {
    const char* name;
    Failure failure;
    INT_PTR result;
    int clicks;
    std::vector<std::wstring> texts;
  } cases[] = {
      {"no failure: the handler ends the dialog", Failure::kNone, IDOK, 1, {}},
      {"std::exception in OnInitDialog", Failure::kStandardInInit, IDABORT, 0,
       {kFailureSentence + L"\n\ndisk on fire"}},
      {"std::exception in a click handler", Failure::kStandardInClick, IDABORT, 1,
       {kFailureSentence + L"\n\ndisk on fire"}},
      {"other exception in a click handler", Failure::kOtherInClick, IDABORT, 1, {kFailureSentence}},
  };
  for (const auto& c : cases) {
    theApp.shown.clear();
    FailingDialog dialog(c.failure);
    const INT_PTR result = dialog.DoModal();
    Check(result == c.result, std::string(c.name) + ": DoModal gives " + std::to_string(c.result) +
                                  " (got " + std::to_string(result) + ")");
    Check(dialog.m_clicks == c.clicks, std::string(c.name) + ": handler ran " +
                                           std::to_string(c.clicks) + " times (got " +
                                           std::to_string(dialog.m_clicks) + ")");
    bool sameTexts = theApp.shown.size() == c.texts.size();
    for (std::size_t i = 0; sameTexts && i < c.texts.size(); ++i) {
      sameTexts = theApp.shown[i].text == c.texts[i] &&
                  theApp.shown[i].type == static_cast<UINT>(MB_OK | MB_ICONERROR);
    }
    Check(sameTexts, std::string(c.name) + ": " + std::to_string(c.texts.size()) +
                         " error box(es) with the exact text (got " +
                         std::to_string(theApp.shown.size()) + ")");
    Check(dialog.m_hWnd == nullptr, std::string(c.name) + ": the dialog window is gone");
  }
}

}  // namespace

int wmain() {
  theApp.m_hInstance = ::GetModuleHandleW(nullptr);
  CheckFailures();
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
