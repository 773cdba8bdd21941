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

FileError CWaveScanDlg::OpenSource(const std::wstring& path, std::unique_ptr<ByteSource>* source) {
  auto file = std::make_unique<SourceFile>();
  // Wide paths all the way down, so any name the dialog returns opens. The
  // window names no reason, only the file.
  const FileResult opened = file->Open(std::filesystem::path(path));
  if (opened.ok()) *source = std::move(file);
  return opened.error;
}

}  // namespace wavelode
