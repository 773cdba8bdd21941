// Each library is driven the same way: input as it arrives, output as soon as
// the library has it, so bytes before a cut or a damaged spot come out even
// though the rest never decodes. After a stream's end the library starts
// afresh on what follows; bytes that are no further stream end the decoding.
#include "archive/libarchive/StreamDecoder.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>

namespace wavelode {

class StreamDecoder::Codec {
 public:
  enum class State {
    kGoing,      // more may come with more input or more room
    kStreamEnd,  // a stream ended; what follows is tried as another
    kStuck,      // the data cannot be decoded further
  };
  struct Step {
    std::size_t consumed = 0;
    std::size_t produced = 0;
    State state = State::kGoing;
  };
  virtual ~Codec() = default;
  // `in` and `out` are at most UINT_MAX bytes, as the oldest of the APIs
  // takes; `last`: no input follows `in`.
  virtual Step Decode(const std::uint8_t* in, std::size_t inSize, bool last, std::uint8_t* out,
                      std::size_t outSize) = 0;
};

namespace {

using Codec = StreamDecoder::Codec;

class GzipCodec : public Codec {
 public:
  GzipCodec() {
    // 16 + the largest window: a gzip wrapper, no raw deflate or zlib one.
    ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
  }
  ~GzipCodec() override {
    if (ok_) inflateEnd(&z_);
  }
  Step Decode(const std::uint8_t* in, std::size_t inSize, bool /*last*/, std::uint8_t* out,
              std::size_t outSize) override {
    if (!ok_) return {0, 0, State::kStuck};
    z_.next_in = const_cast<Bytef*>(in);  // zlib's API predates const
    z_.avail_in = static_cast<uInt>(inSize);
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(outSize);
    const int rc = inflate(&z_, Z_NO_FLUSH);
    Step step{inSize - z_.avail_in, outSize - z_.avail_out, State::kGoing};
    if (rc == Z_STREAM_END) {
      step.state = State::kStreamEnd;
      inflateReset(&z_);
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      step.state = State::kStuck;
    }
    return step;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

class Bzip2Codec : public Codec {
 public:
  Bzip2Codec() { ok_ = BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK; }
  ~Bzip2Codec() override {
    if (ok_) BZ2_bzDecompressEnd(&s_);
  }
  Step Decode(const std::uint8_t* in, std::size_t inSize, bool /*last*/, std::uint8_t* out,
              std::size_t outSize) override {
    if (!ok_) return {0, 0, State::kStuck};
    s_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    s_.avail_in = static_cast<unsigned>(inSize);
    s_.next_out = reinterpret_cast<char*>(out);
    s_.avail_out = static_cast<unsigned>(outSize);
    const int rc = BZ2_bzDecompress(&s_);
    Step step{inSize - s_.avail_in, outSize - s_.avail_out, State::kGoing};
    if (rc == BZ_STREAM_END) {
      step.state = State::kStreamEnd;
      BZ2_bzDecompressEnd(&s_);
      s_ = bz_stream{};
      ok_ = BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK;
    } else if (rc != BZ_OK) {
      step.state = State::kStuck;
    }
    return step;
  }

 private:
  bz_stream s_{};
  bool ok_ = false;
};

class XzCodec : public Codec {
 public:
  XzCodec() {
    // A stream whose dictionary needs more than this is not decoded at all.
    constexpr std::uint64_t kMemoryLimit = std::uint64_t{256} << 20;
    ok_ = lzma_stream_decoder(&s_, kMemoryLimit, LZMA_CONCATENATED) == LZMA_OK;
  }
  ~XzCodec() override { lzma_end(&s_); }
  Step Decode(const std::uint8_t* in, std::size_t inSize, bool last, std::uint8_t* out,
              std::size_t outSize) override {
    if (!ok_) return {0, 0, State::kStuck};
    s_.next_in = in;
    s_.avail_in = inSize;
    s_.next_out = out;
    s_.avail_out = outSize;
    // With concatenated streams the decoder tells the end only once told
    // that no input follows.
    const lzma_ret rc = lzma_code(&s_, last ? LZMA_FINISH : LZMA_RUN);
    Step step{inSize - s_.avail_in, outSize - s_.avail_out, State::kGoing};
    if (rc == LZMA_STREAM_END) {
      step.state = State::kStreamEnd;
    } else if (rc != LZMA_OK && rc != LZMA_BUF_ERROR) {
      step.state = State::kStuck;
    }
    return step;
  }

 private:
  lzma_stream s_ = LZMA_STREAM_INIT;
  bool ok_ = false;
};

class ZstdCodec : public Codec {
 public:
  ZstdCodec() : d_(ZSTD_createDStream()) {}
  ~ZstdCodec() override { ZSTD_freeDStream(d_); }
  Step Decode(const std::uint8_t* in, std::size_t inSize, bool /*last*/, std::uint8_t* out,
              std::size_t outSize) override {
    if (!d_) return {0, 0, State::kStuck};
    ZSTD_inBuffer input{in, inSize, 0};
    ZSTD_outBuffer output{out, outSize, 0};
    const std::size_t rc = ZSTD_decompressStream(d_, &output, &input);
    Step step{input.pos, output.pos, State::kGoing};
    // 0: a frame ended; the next call starts on the following one.
    if (ZSTD_isError(rc)) {
      step.state = State::kStuck;
    } else if (rc == 0) {
      step.state = State::kStreamEnd;
    }
    return step;
  }

 private:
  ZSTD_DStream* d_;
};

std::unique_ptr<Codec> NewCodec(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kGzip:
      return std::make_unique<GzipCodec>();
    case ArchiveKind::kBzip2:
      return std::make_unique<Bzip2Codec>();
    case ArchiveKind::kXz:
      return std::make_unique<XzCodec>();
    case ArchiveKind::kZstd:
      return std::make_unique<ZstdCodec>();
    default:
      return nullptr;
  }
}

// Compressed bytes asked of the source at a time.
constexpr std::size_t kInputBlock = 64 * 1024;

}  // namespace

StreamDecoder::StreamDecoder(ArchiveKind kind, ForwardReader& compressed)
    : codec_(NewCodec(kind)), compressed_(compressed), input_(kInputBlock) {
  finished_ = codec_ == nullptr;
}

StreamDecoder::~StreamDecoder() = default;

std::size_t StreamDecoder::ReadSome(std::uint8_t* out, std::size_t n, std::string* error) {
  n = std::min<std::size_t>(n, UINT_MAX);
  while (!finished_) {
    if (inputAt_ == inputEnd_ && !inputEnded_) {
      const std::size_t got = compressed_.ReadSome(input_.data(), input_.size(), error);
      if (got == 0 && !error->empty()) return 0;
      inputAt_ = 0;
      inputEnd_ = got;
      inputEnded_ = got == 0;
      bytesIn_ += static_cast<std::int64_t>(got);
    }
    const Codec::Step step =
        codec_->Decode(input_.data() + inputAt_, inputEnd_ - inputAt_, inputEnded_, out, n);
    inputAt_ += step.consumed;
    // No progress with input at hand and room for output: nothing more decodes.
    const bool stalled =
        step.consumed == 0 && step.produced == 0 && (inputAt_ < inputEnd_ || inputEnded_);
    if (step.state == Codec::State::kStuck || stalled) finished_ = true;
    if (step.produced > 0) return step.produced;
  }
  return 0;
}

}  // namespace wavelode
