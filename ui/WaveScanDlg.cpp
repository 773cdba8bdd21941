// The main dialog's bindings, start state and shell handlers, and the view
// steps that go straight to its controls and the system's boxes.
#include "ui/WaveScanDlg.h"

#include <iterator>

#include "platform/FileDialog.h"
#include "platform/Gdi.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"
#include "res/resource.h"
#include "ui/PositionSlider.h"

namespace wavelode {

// Only the icon is set here, and the trackbar value starts at 0 with the
// state: every other member is written by OnInitDialog or by a browse and
// search before anything reads it.
CWaveScanDlg::CWaveScanDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_commands(*this, *this, MonotonicMilliseconds, &m_searchRunner) {
  m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CWaveScanDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
  DDX_Text(pDX, IDC_WAVE_NO, m_strWaveNo);
  DDX_Control(pDX, IDC_WAVE_LIST, m_listWaves);
  DDX_Control(pDX, IDC_POSITION_SLIDER, m_sliderPos);
  DDX_Slider(pDX, IDC_POSITION_SLIDER, m_nSliderPos);
  DDX_Text(pDX, IDC_POSITION_TEXT, m_strPosition);
  DDX_Text(pDX, IDC_CANDIDATE_TEXT, m_strCandidate);
  DDX_Text(pDX, IDC_SCORE_TEXT, m_strScore);
  DDX_Control(pDX, IDC_PREV_CANDIDATE, m_btnPrev);
  DDX_Control(pDX, IDC_NEXT_CANDIDATE, m_btnNext);
  DDX_Control(pDX, IDC_SAVE, m_btnSave);
  DDX_Control(pDX, IDC_WAVE_PLUS, m_btnWavePlus);
  DDX_Control(pDX, IDC_WAVE_MINUS, m_btnWaveMinus);
}

MessageMap CWaveScanDlg::GetMessageMap() const {
  // Horizontal scrolls of the trackbar are not listed: they get the system's
  // default processing, so a thumb moved by hand changes nothing else.
  static const MessageMapEntry kMessageMap[] = {
      MapSysCommand(&CWaveScanDlg::OnSysCommand),
      MapPaint(&CWaveScanDlg::OnPaint),
      MapQueryDragIcon(&CWaveScanDlg::OnQueryDragIcon),
      MapButtonClicked(IDC_BROWSE_SEARCH, &CWaveScanDlg::OnBrowseAndSearch),
      MapButtonClicked(IDC_NEXT_CANDIDATE, &CWaveScanDlg::OnNextCandidate),
      MapButtonClicked(IDC_SAVE, &CWaveScanDlg::OnSave),
      MapButtonClicked(IDC_WAVE_PLUS, &CWaveScanDlg::OnWavePlus),
      MapButtonClicked(IDC_WAVE_MINUS, &CWaveScanDlg::OnWaveMinus),
      MapButtonClicked(IDC_PREV_CANDIDATE, &CWaveScanDlg::OnPrevCandidate),
      MapButtonClicked(IDOK, &CWaveScanDlg::OnBnClickedOk),
  };
  return {kMessageMap, std::size(kMessageMap)};
}

BOOL CWaveScanDlg::OnInitDialog() {
  // Attaches the control objects and pushes the members; the thumb goes to 0
  // while the trackbar still has its default range.
  CDialog::OnInitDialog();

  if (HMENU systemMenu = GetSystemMenu(FALSE)) {
    const std::wstring aboutItem = LoadResourceString(IDS_ABOUTBOX);
    if (!aboutItem.empty()) {
      ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutItem.c_str());
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_nWave = 0;
  HookWaveViewRepaint();
  m_sliderPos.SetRangeMin(kSliderMin, /*redraw=*/FALSE);
  m_sliderPos.SetRangeMax(kSliderMax, /*redraw=*/FALSE);
  m_sliderPos.SetTicFreq(kSliderTickFrequency);
  m_nSliderPos = 0;

  m_commands.DisableNavigationAndSave();

  // The system gives the focus to the first tab stop, "参照 and 探索".
  return TRUE;
}

void CWaveScanDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    if (m_showAbout) m_showAbout();
  } else {
    CDialog::OnSysCommand(id, lParam);
  }
}

void CWaveScanDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(m_hWnd);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
  const int iconWidth = ::GetSystemMetrics(SM_CXICON);
  const int iconHeight = ::GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CWaveScanDlg::OnQueryDragIcon() {
  return static_cast<HCURSOR>(m_hIcon);
}

void CWaveScanDlg::OnBnClickedOk() {
  OnOK();
}

std::optional<std::wstring> CWaveScanDlg::AskFileName(const FileDialogRequest& request) {
  DWORD flags = 0;
  if (request.hideReadOnly) flags |= OFN_HIDEREADONLY;
  if (request.promptOverwrite) flags |= OFN_OVERWRITEPROMPT;
  CFileDialog dialog(request.open, request.defaultExtension.c_str(), request.initialName.c_str(),
                     flags, request.filter.c_str(), nullptr, kFileDialogSizeWithoutPlacesBar);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.GetPathName();
}

int CWaveScanDlg::ShowMessage(const std::wstring& text, unsigned type) {
  return AfxMessageBox(text, type, 0);
}

void CWaveScanDlg::UpdateBoundValues() {
  UpdateData(FALSE);
}

void CWaveScanDlg::EnableButton(WaveScanButton button, bool enable) {
  CButton* target = nullptr;
  switch (button) {
    case WaveScanButton::kPrevCandidate:
      target = &m_btnPrev;
      break;
    case WaveScanButton::kNextCandidate:
      target = &m_btnNext;
      break;
    case WaveScanButton::kSave:
      target = &m_btnSave;
      break;
    case WaveScanButton::kWavePlus:
      target = &m_btnWavePlus;
      break;
    case WaveScanButton::kWaveMinus:
      target = &m_btnWaveMinus;
      break;
  }
  if (target) target->EnableWindow(enable ? TRUE : FALSE);
}

}  // namespace wavelode
