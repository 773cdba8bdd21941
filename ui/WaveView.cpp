// Wave view: the wave on show as 32 bars on black in the view control, drawn
// when the wave changes and again whenever the control repaints.
#include "ui/WaveScanDlg.h"

#include <commctrl.h>

#include "platform/Gdi.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "ui/DisplayTexts.h"
#include "ui/MessageTexts.h"
#include "ui/WaveBars.h"

namespace wavelode {

namespace {

RECT ToRect(const PixelRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

void FillBackground(CDC& dc, const RECT& client, HBRUSH background) {
  dc.FillRect(ToRect(WaveBackgroundRect(client.right, client.bottom)), background);
}

void FillBars(CDC& dc, const RECT& client, const std::uint8_t* samples32, HBRUSH bar) {
  for (int i = 0; i < kWaveLength; ++i) {
    dc.FillRect(ToRect(WaveBarRect(i, samples32[i], client.right, client.bottom)), bar);
  }
}

}  // namespace

const std::uint8_t* CWaveScanDlg::WaveOnShow() const {
  const Candidate& candidate = m_candidates.entries[m_candidates.current];
  return candidate.samples.data() + m_nWave * kWaveLength;
}

void CWaveScanDlg::DrawWave() {
  HWND view = GetDlgItem(IDC_WAVE_VIEW);
  // The brushes outlive the context: it is released first, then they go.
  CBrush background(kWaveBackgroundColour);
  CBrush bar(kWaveBarColour);
  CClientDC dc(view);
  if (!dc) {
    const UserMessage message = NoDeviceContextMessage();
    AfxMessageBox(message.text, message.type, 0);
    return;
  }
  m_bWaveOnShow = true;
  RECT client;
  ::GetClientRect(view, &client);
  FillBackground(dc, client, background);
  m_strWaveNo = WaveNumberText(m_nWave);
  UpdateData(FALSE);
  FillBars(dc, client, WaveOnShow(), bar);
}

void CWaveScanDlg::ClearWaveView() {
  m_nWave = 0;
  m_candidates.current = 0;
  m_candidates.entries[0].samples.fill(0);
  m_bWaveOnShow = false;

  HWND view = GetDlgItem(IDC_WAVE_VIEW);
  CBrush background(kWaveBackgroundColour);
  CClientDC dc(view);
  if (!dc) return;
  RECT client;
  ::GetClientRect(view, &client);
  FillBackground(dc, client, background);
}

void CWaveScanDlg::HookWaveViewRepaint() {
  ::SetWindowSubclass(GetDlgItem(IDC_WAVE_VIEW), &CWaveScanDlg::WaveViewProc, 0,
                      reinterpret_cast<DWORD_PTR>(this));
}

void CWaveScanDlg::PaintWaveView(HWND view) {
  // The control would paint itself as a plain rectangle (grey on some
  // systems) and hide the bars; it is painted here instead: black, and the
  // wave on show if there is one.
  CBrush background(kWaveBackgroundColour);
  CBrush bar(kWaveBarColour);
  CPaintDC dc(view);
  RECT client;
  ::GetClientRect(view, &client);
  FillBackground(dc, client, background);
  if (m_bWaveOnShow) FillBars(dc, client, WaveOnShow(), bar);
}

LRESULT CALLBACK CWaveScanDlg::WaveViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR dialog) {
  switch (message) {
    case WM_PAINT:
      reinterpret_cast<CWaveScanDlg*>(dialog)->PaintWaveView(view);
      return 0;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(view, &CWaveScanDlg::WaveViewProc, id);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(view, message, wParam, lParam);
}

}  // namespace wavelode
