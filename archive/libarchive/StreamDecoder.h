// Decodes one gzip, bzip2, xz or zstd stream with that format's own library,
// as far as its data can be decoded. The walk falls back on it when libarchive
// gives up on a damaged stream: libarchive decodes ahead and drops what it
// decoded past the bytes it handed out, this hands out everything it can.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveKind.h"
#include "files/StreamWindow.h"

namespace wavelode {

class StreamDecoder : public ForwardReader {
 public:
  // Decodes the compressed stream `kind` read from `compressed`, from its
  // first byte. Concatenated streams of the kind are read one after another.
  StreamDecoder(ArchiveKind kind, ForwardReader& compressed);
  ~StreamDecoder() override;
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  // The decoded bytes in order. 0 without an error once nothing more can be
  // decoded: at the stream's end, or where its data is cut off or damaged.
  // An error only when `compressed` fails.
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override;
  // The compressed bytes read so far.
  std::int64_t BytesIn() const { return bytesIn_; }

  // Each kind's library behind one face: decodes from `in` into `out`.
  class Codec;

 private:
  std::unique_ptr<Codec> codec_;
  ForwardReader& compressed_;
  std::vector<std::uint8_t> input_;
  std::size_t inputAt_ = 0;
  std::size_t inputEnd_ = 0;
  bool inputEnded_ = false;
  bool finished_ = false;
  std::int64_t bytesIn_ = 0;
};

}  // namespace wavelode
