// What the POSIX and Windows halves of the source file share: streams are
// served by their window, files by the half's positioned read.
#include "files/SourceFile.h"

#include <utility>

namespace wavelode {

SourceFile::~SourceFile() {
  Close();
}

void SourceFile::Close() {
  stream_.reset();
  if (handle_ != kClosed) CloseFile();
  handle_ = kClosed;
  size_ = 0;
  readError_.clear();
  readFailed_ = false;
}

void SourceFile::NoteReadError(std::string reason) {
  // The first failure wins; it is read after the reading threads are joined.
  if (!readFailed_.exchange(true)) readError_ = std::move(reason);
}

std::size_t SourceFile::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (stream_) return stream_->ReadAt(offset, out, n);
  if (handle_ == kClosed || offset < 0) return 0;
  return ReadFileAt(offset, out, n);
}

std::string SourceFile::ReadError() const {
  return stream_ ? stream_->ReadError() : readError_;
}

std::optional<std::int64_t> SourceFile::MeasureNow(std::string* reason) {
  if (handle_ == kClosed) return std::nullopt;
  if (stream_) return stream_->LengthToEnd(reason);
  return MeasureFile(reason);
}

}  // namespace wavelode
