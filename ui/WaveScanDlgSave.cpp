// Save command: the candidate on show as a preset bank or a raw dump.
#include "ui/WaveScanDlg.h"

#include <filesystem>

#include "export/SaveFormat.h"
#include "files/SaveFile.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "ui/MessageTexts.h"

namespace wavelode {

void CWaveScanDlg::OnSave() {
  // The dialog asks before replacing an existing file and completes a bare
  // name with ".fxb".
  CFileDialog dialog(/*openFileDialog=*/false, L"fxb", m_strFileTitle.c_str(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Plinkett Bank file (*.fxb)|*.fxb|Dump data file (*.dat)|*.dat|", nullptr,
                     kFileDialogSizeWithoutPlacesBar);
  if (dialog.DoModal() != IDOK) return;

  m_strFileExt = dialog.GetFileExt();
  m_strPathName = dialog.GetPathName();

  // A save that fails at any point, creating or writing, leaves an existing
  // file as it was and is reported as a failure.
  const SaveResult result =
      SaveCandidate(std::filesystem::path(m_strPathName), m_candidates.entries[m_candidates.current],
                    SaveFormatForPath(m_strPathName));
  const UserMessage report = SaveReportMessage(result.ok, m_strPathName);
  AfxMessageBox(report.text, report.type, 0);
}

}  // namespace wavelode
