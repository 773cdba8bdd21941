// A source file opened read-only for the search, with its size measured once.
// Refuses directories and sources too large for 32-bit offsets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "search/ByteSource.h"

namespace wavelode {

enum class SourceError {
  kNone,
  kCannotOpen,  // missing, unreadable, a directory, ...
  kTooLarge,    // kMaxSourceSize bytes or more
};

class SourceFile : public ByteSource {
 public:
  SourceFile() = default;
  ~SourceFile() override;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens and measures `path`. On failure returns the kind and sets `reason`
  // (UTF-8, e.g. "No such file or directory"); nothing stays open.
  SourceError Open(const std::filesystem::path& path, std::string* reason);
  void Close();
  bool IsOpen() const { return handle_ != kClosed; }

  std::int64_t Size() const override { return size_; }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override;

 private:
  // The open file: a descriptor on POSIX, a HANDLE on Windows, kClosed when
  // none (-1: neither a valid descriptor nor a file HANDLE).
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  std::int64_t size_ = 0;
};

}  // namespace wavelode
