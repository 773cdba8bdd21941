// The main window: a modal dialog that owns the whole search state (block
// buffer, source, candidate table, texts on show) and whose members are the
// commands and operations of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "files/SourceFile.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "search/CandidateTable.h"
#include "search/WaveBlock.h"
#include "search/WaveSearch.h"

namespace wavelode {

class CWaveScanDlg : public CDialog, private SearchProgress {
 public:
  explicit CWaveScanDlg(CWnd* parent = nullptr);

  // What the About item of the system menu runs: the application's About
  // box lives with the application, which hands it over before DoModal.
  void SetAboutCommand(std::function<void()> showAbout) { m_showAbout = std::move(showAbout); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  MessageMap GetMessageMap() const override;

  // Application shell: system menu (About), the minimised icon, exit.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnBnClickedOk();

  // Browse and search (WaveScanDlgSearch.cpp).
  void OnBrowseAndSearch();
  void SearchWaves();
  void ShowPosition(std::int32_t position) override;

  // Candidate browsing (WaveScanDlgBrowse.cpp).
  void ShowCandidate(int index);
  void UpdateCandidateButtons();
  void UpdateWaveButtons();
  void OnPrevCandidate();
  void OnNextCandidate();
  void OnWavePlus();
  void OnWaveMinus();

  // Wave view (WaveView.cpp).
  void DrawWave();
  void ClearWaveView();
  // Makes the view repaint itself black, with the wave on show if any.
  void HookWaveViewRepaint();
  void PaintWaveView(HWND view);
  const std::uint8_t* WaveOnShow() const;
  static LRESULT CALLBACK WaveViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR dialog);

  // Save (WaveScanDlgSave.cpp).
  void OnSave();

  HICON m_hIcon;
  std::function<void()> m_showAbout;  // may be empty: the item then does nothing
  std::wstring m_strPathName;   // last path chosen to open or to save
  std::wstring m_strOpenName;   // name of the last file chosen to open
  std::wstring m_strFileExt;    // extension (no dot) of the last chosen path
  WaveBlock m_block;            // the block the search reads into
  std::int32_t m_nWave;         // wave on show, 0..7
  // The source being searched: it belongs to OnBrowseAndSearch, which closes
  // it whatever way it leaves; null outside a search.
  SourceFile* m_pFile = nullptr;
  std::wstring m_strFileTitle;  // last opened name without its last extension
  CandidateTable m_candidates;  // inline: no allocation for candidates

  // Bound to controls (see DoDataExchange).
  std::wstring m_strFileName;
  std::wstring m_strWaveNo;
  CListBox m_listWaves;
  CSliderCtrl m_sliderPos;
  int m_nSliderPos;
  std::int64_t m_nFileSize;  // size of the source as measured
  double m_dScale;           // bytes per trackbar step
  std::wstring m_strPosition;
  std::wstring m_strCandidate;
  std::wstring m_strScore;
  CButton m_btnPrev;
  CButton m_btnNext;
  CButton m_btnSave;
  CButton m_btnWavePlus;
  CButton m_btnWaveMinus;

  // True from the drawing of a wave until the view is cleared: a repaint of
  // the view then draws wave m_nWave of the current candidate again.
  bool m_bWaveOnShow = false;
};

}  // namespace wavelode
