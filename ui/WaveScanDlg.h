// The main window: a modal dialog that owns the whole search state (block
// buffer, source, candidate table, texts on show). Its handlers and
// operations hand over to WaveScanCommands, which reaches the controls back
// through the view this dialog implements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/SourceFile.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "threading/ThreadRunner.h"
#include "ui/WaveScanCommands.h"
#include "ui/WaveScanState.h"
#include "ui/WaveScanView.h"

namespace wavelode {

class CWaveScanDlg : public CDialog, protected WaveScanState, private WaveScanView {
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
  void ShowPosition(std::int32_t position);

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
  static LRESULT CALLBACK WaveViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR dialog);

  // Save (WaveScanDlgSave.cpp).
  void OnSave();

 private:
  // The view the commands work through, each a step on the controls
  // (WaveScanDlg.cpp unless noted).
  std::optional<std::wstring> AskFileName(const FileDialogRequest& request) override;
  FileError OpenSource(const std::wstring& path,
                       std::unique_ptr<ByteSource>* source) override;  // WaveScanDlgSearch.cpp
  bool SaveCandidate(const std::wstring& path, const Candidate& candidate,
                     SaveFormat format) override;  // WaveScanDlgSave.cpp
  int ShowMessage(const std::wstring& text, unsigned type) override;
  void UpdateBoundValues() override;
  void EnableButton(WaveScanButton button, bool enable) override;
  void ResetWaveList() override;                            // WaveScanDlgBrowse.cpp
  void AddWaveListLine(const std::wstring& line) override;  // WaveScanDlgBrowse.cpp
  bool BlankWaveView() override;                            // WaveView.cpp
  void DrawWaveBars(const std::uint8_t* samples) override;  // WaveView.cpp

  HICON m_hIcon;
  std::function<void()> m_showAbout;  // may be empty: the item then does nothing

  // Bound to controls (see DoDataExchange), with the texts of WaveScanState.
  CListBox m_listWaves;
  CSliderCtrl m_sliderPos;
  CButton m_btnPrev;
  CButton m_btnNext;
  CButton m_btnSave;
  CButton m_btnWavePlus;
  CButton m_btnWaveMinus;

  // True from the drawing of a wave until the view is blanked: a repaint of
  // the view then draws wave m_nWave of the current candidate again.
  bool m_bWaveOnShow = false;

  // One search worker per processor; a file within one slice starts none.
  ThreadRunner m_searchRunner;
  WaveScanCommands m_commands;
};

}  // namespace wavelode
