// Wave view: the wave on show as 32 bars on black in the view control, drawn
// when the wave changes and again whenever the control repaints.
#include "ui/WaveScanDlg.h"

#include <commctrl.h>

#include "platform/Gdi.h"
#include "res/resource.h"
#include "ui/WaveBars.h"

namespace wavelode {

namespace {

RECT ToRect(const PixelRect& r) {
  return RECT{r.left, r.top, r.right, r.bottom};
}

void FillBackground(CDC& dc, const RECT& client, HBRUSH background) {
  dc.FillRect(ToRect(WaveBackgroundRect(client.right, client.bottom)), background);
}

void FillBars(CDC& dc, const RECT& client, const std::uint8_t* samples32, HBRUSH bar) {
  for (int i = 0; i < kWaveLength; ++i) {
    dc.FillRect(ToRect(WaveBarRect(i, samples32[i], client.right, client.bottom)), bar);
  }
}

}  // namespace

void CWaveScanDlg::DrawWave() {
  m_commands.DrawWave();
}

void CWaveScanDlg::ClearWaveView() {
  m_commands.ClearWaveView();
}

bool CWaveScanDlg::BlankWaveView() {
  m_bWaveOnShow = false;
  HWND view = GetDlgItem(IDC_WAVE_VIEW);
  // The brush outlives the context: it is released first, then the brush goes.
  CBrush background(kWaveBackgroundColour);
  CClientDC dc(view);
  if (!dc) return false;
  RECT client;
  ::GetClientRect(view, &client);
  FillBackground(dc, client, background);
  return true;
}

void CWaveScanDlg::DrawWaveBars(const std::uint8_t* samples) {
  HWND view = GetDlgItem(IDC_WAVE_VIEW);
  CBrush bar(kWaveBarColour);
  CClientDC dc(view);
  if (!dc) return;
  m_bWaveOnShow = true;
  RECT client;
  ::GetClientRect(view, &client);
  FillBars(dc, client, samples, bar);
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
  if (m_bWaveOnShow) FillBars(dc, client, WaveOnShow(*this), bar);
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
