// Modal dialogs built from a template: one dialog procedure for all of them
// that hands messages to virtual operations and to the derived class's
// handler table, and data exchange between members and controls.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Wnd.h"

namespace wavelode {

class CDataExchange;
class CDialog;

// One row of a dialog's handler table. Rows are tried in table order and the
// first that matches a message handles it.
struct MessageMapEntry {
  enum class Kind { kSysCommand, kPaint, kQueryDragIcon, kButtonClicked };
  Kind kind;
  int controlId;                                          // kButtonClicked only
  void (CDialog::*onAction)();                            // kPaint, kButtonClicked
  void (CDialog::*onSysCommand)(UINT id, LPARAM lParam);  // kSysCommand
  HCURSOR (CDialog::*onQueryDragIcon)();                  // kQueryDragIcon
};

struct MessageMap {
  const MessageMapEntry* entries = nullptr;
  std::size_t count = 0;
};

// Table rows for the handlers of a class derived from CDialog.
template <class Dialog>
MessageMapEntry MapSysCommand(void (Dialog::*handler)(UINT, LPARAM)) {
  return {MessageMapEntry::Kind::kSysCommand, 0, nullptr,
          static_cast<void (CDialog::*)(UINT, LPARAM)>(handler), nullptr};
}
template <class Dialog>
MessageMapEntry MapPaint(void (Dialog::*handler)()) {
  return {MessageMapEntry::Kind::kPaint, 0, static_cast<void (CDialog::*)()>(handler), nullptr,
          nullptr};
}
template <class Dialog>
MessageMapEntry MapQueryDragIcon(HCURSOR (Dialog::*handler)()) {
  return {MessageMapEntry::Kind::kQueryDragIcon, 0, nullptr, nullptr,
          static_cast<HCURSOR (CDialog::*)()>(handler)};
}
template <class Dialog>
MessageMapEntry MapButtonClicked(int controlId, void (Dialog::*handler)()) {
  return {MessageMapEntry::Kind::kButtonClicked, controlId,
          static_cast<void (CDialog::*)()>(handler), nullptr, nullptr};
}

class CDialog : public CWnd {
 public:
  // parent may be null: the application's main window, if there is one, then
  // owns the dialog.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Creates the dialog from its template and runs it until EndDialog; returns
  // the value given to EndDialog, -1 if the dialog could not be created, or
  // IDABORT if a handler let an exception escape.
  INT_PTR DoModal();
  void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

  // Runs DoDataExchange: to the controls when saveAndValidate is false, back
  // into the members when true. Nothing is validated, so it returns true.
  bool UpdateData(bool saveAndValidate = true);

 protected:
  // Pushes the members to the controls; true lets the system give the focus
  // to the first tab stop.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Reads the members back and ends the dialog with IDOK.
  virtual void OnOK();
  // Ends the dialog with IDCANCEL.
  virtual void OnCancel();
  virtual MessageMap GetMessageMap() const { return {}; }

  // Leaves the message being handled to the system's default dialog
  // processing once the handler returns.
  void Default() { m_defaultWanted = true; }

  // Default handlers that a derived handler falls back to.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();

 private:
  friend void DDX_Control(CDataExchange* pDX, int controlId, CWnd& control);

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // A handler let an exception escape, so the members and the controls may
  // disagree: the dialog ends with IDABORT, the user is told why, and no
  // handler runs again for this dialog. `what` may be null.
  void EndAfterFailure(const char* what);
  // Returns true when the message was handled and *result holds the value
  // for the dialog procedure.
  bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
  bool DispatchCommand(UINT id, UINT code);
  const MessageMapEntry* FindEntry(MessageMapEntry::Kind kind, int controlId) const;
  void DetachControls();

  UINT m_templateId;
  CWnd* m_pParentWnd;
  bool m_defaultWanted = false;
  bool m_centreOnOpen = false;
  bool m_failed = false;  // set by EndAfterFailure
  std::vector<CWnd*> m_attachedControls;
};

}  // namespace wavelode
