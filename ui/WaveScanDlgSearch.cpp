// Browse-and-search command: the dialog's handler and operations hand over
// to the commands; opening the source is the view step kept here.
#include "ui/WaveScanDlg.h"

#include <filesystem>
#include <string>

#include "files/SourceFile.h"

namespace wavelode {

void CWaveScanDlg::OnBrowseAndSearch() {
  m_commands.OnBrowseAndSearch();
}

void CWaveScanDlg::SearchWaves() {
  m_commands.SearchWaves();
}

void CWaveScanDlg::ShowPosition(std::int32_t position) {
  m_commands.ShowPosition(position);
}

SourceError CWaveScanDlg::OpenSource(const std::wstring& path,
                                     std::unique_ptr<ByteSource>* source) {
  auto file = std::make_unique<SourceFile>();
  // Wide paths all the way down, so any name the dialog returns opens. The
  // window names no reason, only the file.
  std::string reason;
  const SourceError error = file->Open(std::filesystem::path(path), &reason);
  if (error == SourceError::kNone) *source = std::move(file);
  return error;
}

}  // namespace wavelode
