// The main dialog's bindings, start state and shell handlers.
#include "ui/WaveScanDlg.h"

#include <iterator>

#include "platform/Gdi.h"
#include "platform/WinApp.h"
#include "res/resource.h"
#include "ui/PositionSlider.h"

namespace wavelode {

// Only the icon and the trackbar value are set here: every other member is
// written by OnInitDialog or by a browse and search before anything reads it.
CWaveScanDlg::CWaveScanDlg(CWnd* parent) : CDialog(IDD_MAIN, parent), m_nSliderPos(0) {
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

  m_btnPrev.EnableWindow(FALSE);
  m_btnNext.EnableWindow(FALSE);
  m_btnWavePlus.EnableWindow(FALSE);
  m_btnWaveMinus.EnableWindow(FALSE);
  m_btnSave.EnableWindow(FALSE);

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

HCURSOR CWaveScanDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CWaveScanDlg::OnBnClickedOk() { OnOK(); }

}  // namespace wavelode
