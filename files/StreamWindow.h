// Positioned reads over a source that can only be read forward (a pipe, a
// terminal, a character device), in bounded memory: the bytes most recently
// read are kept so that the search may look back a little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wavelode {

// The next bytes of a stream, in order.
class ForwardReader {
 public:
  virtual ~ForwardReader() = default;
  // Reads up to n (> 0) bytes into out; returns how many arrived, 0 at the
  // end of the data. On failure returns 0 and sets *error (UTF-8).
  virtual std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) = 0;
};

// The contract a reader of the window keeps: a read never starts more than
// kStreamLookBack bytes before the end of the furthest read so far. The
// search keeps it with room to spare: each of its reads starts on a page
// boundary (4096 bytes) at most a page and a block before where the previous
// one ended, and never earlier than the previous one started. Memory held:
// kStreamLookBack plus the longest read.
constexpr std::int64_t kStreamLookBack = 64 * 1024;

class StreamWindow {
 public:
  // `limit`: a stream that delivers this many bytes or more is refused as it
  // arrives, with `tooLargeText` as the read error.
  // `storage` (may be null) lends the window its buffer and gets it back,
  // grown, when the window goes: many short streams read one after another
  // then allocate it once.
  StreamWindow(std::unique_ptr<ForwardReader> reader, std::int64_t limit, std::string tooLargeText,
               std::vector<std::uint8_t>* storage = nullptr);
  ~StreamWindow();
  StreamWindow(const StreamWindow&) = delete;
  StreamWindow& operator=(const StreamWindow&) = delete;

  // As ByteSource::ReadAt. A read before what the window keeps breaks the
  // contract above: it asserts in debug builds and fails with a read error.
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n);
  // Why the last ReadAt came back short, if it failed; empty otherwise.
  const std::string& ReadError() const { return error_; }
  // Reads on to the end of the stream without keeping the bytes and returns
  // its full length; nullopt with `reason` set when the stream fails or
  // passes the limit. No ReadAt may follow.
  std::optional<std::int64_t> LengthToEnd(std::string* reason);
  // Bytes that have arrived from the stream so far.
  std::int64_t Arrived() const { return start_ + static_cast<std::int64_t>(held_.size()); }

 private:
  // Reads until at least `end` bytes have arrived, the stream ends or fails.
  void FillTo(std::int64_t end, std::int64_t keepFrom);
  bool Receive(std::size_t room);

  std::unique_ptr<ForwardReader> reader_;
  std::int64_t limit_;
  std::string tooLargeText_;
  std::vector<std::uint8_t>* storage_;
  std::vector<std::uint8_t> held_;  // stream bytes start_ .. Arrived() - 1
  std::int64_t start_ = 0;
  bool ended_ = false;
  std::string error_;    // of the last ReadAt
  std::string failure_;  // the stream failed: every later read fails alike
};

}  // namespace wavelode
