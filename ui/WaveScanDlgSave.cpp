// Save command: the dialog's handler hands over to the commands; writing the
// file is the view step kept here.
#include "ui/WaveScanDlg.h"

#include <filesystem>

#include "export/FileBytes.h"
#include "files/SaveFile.h"

namespace wavelode {

void CWaveScanDlg::OnSave() {
  m_commands.OnSave();
}

bool CWaveScanDlg::SaveCandidate(const std::wstring& path, const Candidate& candidate,
                                 SaveFormat format) {
  // The window names no reason, only the file.
  return SaveFiles({FileToSave{std::filesystem::path(path), FileBytes(candidate, format)}}).ok();
}

}  // namespace wavelode
