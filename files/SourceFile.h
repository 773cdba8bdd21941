// A source file opened read-only for the search, with its size measured once.
// Refuses directories and sources too large for 32-bit offsets. A source that
// cannot be read at offsets (a pipe, a FIFO, a terminal, a character device)
// is read forward through a StreamWindow instead, in bounded memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "files/FileResult.h"
#include "files/StreamWindow.h"
#include "search/ByteSource.h"

namespace wavelode {

class SourceFile : public ByteSource {
 public:
  SourceFile() = default;
  ~SourceFile() override;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens and measures `path`. Never waits for a FIFO's writer: with none,
  // the FIFO reads as empty. A failure is kCannotOpen or kTooLarge, about
  // `path`, its reason e.g. "No such file or directory"; nothing stays open.
  FileResult Open(const std::filesystem::path& path);
  // Opens the process's standard input alike: a file redirected to it is
  // read at offsets, a pipe or terminal as a stream. A failure names no path.
  FileResult OpenStandardInput();
  void Close();
  bool IsOpen() const { return handle_ != kClosed; }
  bool IsStream() const { return stream_ != nullptr; }

  // A stream's length is not known before it ends; until then its size is
  // taken as the largest allowed, and the short read at its end ends a search.
  std::int64_t Size() const override { return size_; }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override;
  std::string ReadError() const override;

  // The size now: a file measured again (it may have changed since Open), a
  // stream read on to its end. nullopt with `reason` set when that fails.
  std::optional<std::int64_t> MeasureNow(std::string* reason);

 private:
  // Measures the descriptor or handle just opened and takes it over; closes
  // it on a refusal, unless it is the process's own (`borrowed_`).
  FileResult Adopt(std::intptr_t opened);
  // The platform halves: a positioned read of a file (NoteReadError on a
  // failure), its size now, and the close of the descriptor or handle.
  std::size_t ReadFileAt(std::int64_t offset, std::uint8_t* out, std::size_t n);
  std::optional<std::int64_t> MeasureFile(std::string* reason) const;
  void CloseFile();

  // The open file: a descriptor on POSIX, a HANDLE on Windows, kClosed when
  // none (-1: neither a valid descriptor nor a file HANDLE).
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  std::int64_t size_ = 0;
  // Several threads may read a file at once: the first failed read since
  // the file was opened is kept (NoteReadError), and read once they are done.
  void NoteReadError(std::string reason);
  std::atomic<bool> readFailed_{false};
  std::string readError_;
  std::unique_ptr<StreamWindow> stream_;  // set for a stream
  bool borrowed_ = false;                 // Windows: the handle is the process's stdin, not closed
};

}  // namespace wavelode
