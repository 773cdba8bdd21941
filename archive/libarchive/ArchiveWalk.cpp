// The walk over libarchive: the archive is read in one forward pass, each
// member's bytes counted against the bomb limits of the archive named on the
// command line as they reach the search. Only the formats and filters that
// libarchive decodes in this process are registered, so no input can make it
// start another program. An archive inside a member is read from that
// member's stream; when it turns out not to be readable after all, the bytes
// spent trying are replayed so the member is still searched as it is. A
// compressed stream that libarchive gives up on is decoded once more by its
// own library, for the bytes libarchive decoded ahead and dropped.
#include "archive/ArchiveWalk.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "archive/libarchive/StreamDecoder.h"
#include "base/Utf8Text.h"
#include "files/SourceFile.h"
#include "report/SourceRefusal.h"
#include "search/ByteSource.h"

namespace wavelode {
namespace {

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

// Bytes asked of a file or of an outer member at a time.
constexpr std::size_t kReadBlock = 64 * 1024;
// An inner archive that cannot be opened is searched as it is only when no
// more than this was read while trying; beyond it the member is reported.
constexpr std::size_t kReplayLimit = 16 * 1024 * 1024;
// A compressed stream that breaks off is decoded once more by its own
// library only when libarchive handed out no more than this of it: what is
// decoded again is bounded, and counts against the limits a second time.
constexpr std::int64_t kSalvageSkipLimit = 16 * 1024 * 1024;

std::string ErrorText(archive* a) {
  const char* text = archive_error_string(a);
  return text && *text ? text : "unknown error";
}

// The compression filters, each only where libarchive was built with its
// library: without it libarchive would run an outside program instead. lzma
// alone is left out: its header is too weak a sign to decode data by.
void SupportFilters(archive* a) {
  if (archive_zlib_version()) archive_read_support_filter_gzip(a);
  if (archive_bzlib_version()) archive_read_support_filter_bzip2(a);
  if (archive_liblzma_version()) archive_read_support_filter_xz(a);
  if (archive_libzstd_version()) archive_read_support_filter_zstd(a);
}

// A reader of exactly one kind. A compressed stream is read as "raw" (one
// nameless member); what it holds is told by its first bytes afterwards, not
// by libarchive's guessing, which takes 512 zero bytes for an empty tar.
ArchiveHandle NewReader(ArchiveKind kind) {
  ArchiveHandle a(archive_read_new());
  switch (kind) {
    case ArchiveKind::kZip:
      archive_read_support_format_zip(a.get());
      // Names without the UTF-8 flag are in the zip format's own code page.
      archive_read_set_format_option(a.get(), "zip", "hdrcharset", "CP437");
      break;
    case ArchiveKind::kSevenZip:
      archive_read_support_format_7zip(a.get());
      break;
    case ArchiveKind::kTar:
      archive_read_support_format_tar(a.get());
      break;
    default:
      SupportFilters(a.get());
      archive_read_support_format_raw(a.get());
      break;
  }
  return a;
}

// Names come out of libarchive in the C library's locale of the calling
// thread; for the walk that thread speaks UTF-8, whatever the user's locale.
class Utf8Locale {
 public:
  Utf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
    if (locale_) previous_ = uselocale(locale_);
  }
  ~Utf8Locale() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = locale_t{};
};

// True when `name` ends in '#' and digits, the form of a repeated name.
bool EndsLikeRepeat(const std::string& name) {
  const std::size_t hash = name.find_last_of('#');
  return hash != std::string::npos && hash + 1 < name.size() &&
         name.find_first_not_of("0123456789", hash + 1) == std::string::npos;
}

// Makes every name within one archive unique: the second member of a name
// is "NAME#2", the third "NAME#3"; a member without a name is "#1", "#2".
// A stored name that itself ends in '#' and digits has that '#' written "\#".
class UniqueNames {
 public:
  std::string Next(std::string name) {
    const int seen = ++seen_[name];
    if (EndsLikeRepeat(name)) name.insert(name.find_last_of('#'), 1, '\\');
    if (seen > 1 || name.empty()) name += "#" + std::to_string(seen);
    return name;
  }

 private:
  std::unordered_map<std::string, int> seen_;
};

// Copies into `out` what is left of `bytes` past `served` (up to n) and
// moves `served` on; 0 once all were served.
std::size_t ServeKept(const std::vector<std::uint8_t>& bytes, std::size_t& served,
                      std::uint8_t* out, std::size_t n) {
  const std::size_t take = std::min(n, bytes.size() - served);
  if (take > 0) std::memcpy(out, bytes.data() + served, take);
  served += take;
  return take;
}

// A compressed stream's own bytes once more from its first, for its own
// library to decode what libarchive dropped.
class StreamRestart {
 public:
  virtual ~StreamRestart() = default;
  // The bytes from the stream's first; null when they cannot be had again.
  // Called once.
  virtual ForwardReader* FromStart() = 0;
};

// The stream that is the file on disk, read again.
class FileRestart : public StreamRestart, private ForwardReader {
 public:
  explicit FileRestart(std::filesystem::path path) : path_(std::move(path)) {}
  ForwardReader* FromStart() override {
    if (!file_.Open(path_).ok() || file_.IsStream()) return nullptr;
    return this;
  }
  // The file's bytes read again so far.
  std::int64_t BytesRead() const { return read_; }

 private:
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    const std::size_t got = file_.ReadAt(read_, out, n);
    if (got == 0) *error = file_.ReadError();
    read_ += static_cast<std::int64_t>(got);
    return got;
  }

  std::filesystem::path path_;
  SourceFile file_;
  std::int64_t read_ = 0;
};

// What a raw stream yields past the bytes libarchive handed out: decoded
// again from its start by its own library, the bytes handed out already
// skipped but counted (they are decoded a second time), up to where the data
// ends or breaks off. The read then fails with the damage, in libarchive's
// words, or ends cleanly when the damage is reported for the stream as a
// whole instead.
class Salvage : public ForwardReader {
 public:
  Salvage(ArchiveKind kind, StreamRestart& restart, ExpansionGuard& guard,
          std::function<std::int64_t()> packed)
      : kind_(kind), restart_(restart), guard_(guard), packed_(std::move(packed)) {}

  // False when the stream's bytes cannot be had again. `failAtEnd`: the
  // read fails with `damage` where the decoding stops.
  bool Start(std::int64_t skip, std::string damage, bool failAtEnd) {
    ForwardReader* compressed = restart_.FromStart();
    if (!compressed) return false;
    decoder_.emplace(kind_, *compressed);
    skip_ = skip;
    damage_ = std::move(damage);
    failAtEnd_ = failAtEnd;
    return true;
  }
  // From now on the read ends cleanly where the decoding stops.
  void EndCleanly() { failAtEnd_ = false; }
  const std::string& Damage() const { return damage_; }

  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    while (skip_ > 0) {
      const std::size_t got = decoder_->ReadSome(
          out,
          static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), skip_)),
          error);
      if (got == 0) return End(error);
      skip_ -= static_cast<std::int64_t>(got);
      if (!guard_.Count(static_cast<std::int64_t>(got), packed_())) {
        *error = guard_.Refusal();
        return 0;
      }
    }
    const std::size_t got = decoder_->ReadSome(out, n, error);
    return got > 0 ? got : End(error);
  }

 private:
  std::size_t End(std::string* error) const {
    if (error->empty() && failAtEnd_) *error = damage_;
    return 0;
  }

  ArchiveKind kind_;
  StreamRestart& restart_;
  ExpansionGuard& guard_;
  std::function<std::int64_t()> packed_;
  std::optional<StreamDecoder> decoder_;
  std::int64_t skip_ = 0;
  std::string damage_;
  bool failAtEnd_ = false;
};

// The current member of `a`, with its head (read to tell its kind) served
// first. A failed read is kept in `lastError`: the archive breaking off at
// the next header is then that same damage, already reported. When `a` is a
// raw stream, `salvage` (may be null) takes over at a failed read.
class MemberReader : public ForwardReader {
 public:
  MemberReader(archive* a, std::string& lastError, Salvage* salvage)
      : archive_(a), lastError_(lastError), salvage_(salvage) {}
  // A member served by `salvage` (started) from its first byte.
  MemberReader(Salvage& salvage, std::string& lastError)
      : archive_(nullptr), lastError_(lastError), salvage_(&salvage), salvaging_(true) {}

  // True once the bytes come from the salvage rather than from libarchive.
  bool Salvaging() const { return salvaging_; }
  // An archive is read from this member next. A salvage serving it ends
  // cleanly, so that libarchive hands out what it buffered before the cut;
  // one not serving it yet never will, since the archive would read the
  // bytes again from their start.
  void ForArchive() {
    if (salvaging_) {
      salvage_->EndCleanly();
    } else {
      salvage_ = nullptr;
    }
  }
  const std::string& Damage() const { return salvage_->Damage(); }
  // True when nothing came at all from a salvage serving from the first byte.
  bool SalvagedNothing() const { return salvaging_ && delivered_ == 0 && head_.empty(); }

  // Reads up to `want` bytes into the head; false with `error` set on a failure.
  bool ReadHead(std::size_t want, std::string* error) {
    head_.resize(want);
    std::size_t have = 0;
    while (have < want) {
      const std::size_t got = ReadMember(head_.data() + have, want - have, error);
      if (got == 0) break;
      have += got;
    }
    head_.resize(have);
    return error->empty();
  }
  const std::vector<std::uint8_t>& Head() const { return head_; }

  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    const std::size_t kept = ServeKept(head_, headServed_, out, n);
    return kept > 0 ? kept : ReadMember(out, n, error);
  }

 private:
  std::size_t ReadMember(std::uint8_t* out, std::size_t n, std::string* error) {
    if (salvaging_) return salvage_->ReadSome(out, n, error);
    // Block by block: archive_read_data drops what it copied in a call
    // whose next block fails, so the bytes before a cut would be lost.
    while (delivered_ >= blockOffset_ && blockLeft_ == 0) {
      if (ended_) return 0;
      const void* bytes = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      const int status = archive_read_data_block(archive_, &bytes, &size, &offset);
      if (status == ARCHIVE_EOF) {
        // The end's offset is the member's size: a sparse member may end in a hole.
        ended_ = true;
        blockOffset_ = std::max<std::int64_t>(delivered_, offset);
        continue;
      }
      if (status != ARCHIVE_OK) return Failed(ErrorText(archive_), out, n, error);
      if (offset < delivered_) return Failed("sparse blocks out of order", out, n, error);
      block_ = static_cast<const std::uint8_t*>(bytes);
      blockLeft_ = size;
      blockOffset_ = offset;
    }
    std::size_t got = 0;
    if (blockOffset_ > delivered_) {
      // A hole in a sparse member reads as zero bytes.
      got = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(n), blockOffset_ - delivered_));
      std::memset(out, 0, got);
    } else {
      got = std::min(n, blockLeft_);
      std::memcpy(out, block_, got);
      block_ += got;
      blockLeft_ -= got;
      blockOffset_ += static_cast<std::int64_t>(got);
    }
    delivered_ += static_cast<std::int64_t>(got);
    return got;
  }

  // A read of the member failed for `why`: a raw stream's own library may
  // take over from the bytes handed out so far.
  std::size_t Failed(std::string why, std::uint8_t* out, std::size_t n, std::string* error) {
    lastError_ = std::move(why);
    if (salvage_ && delivered_ <= kSalvageSkipLimit &&
        salvage_->Start(delivered_, lastError_, true)) {
      salvaging_ = true;
      return salvage_->ReadSome(out, n, error);
    }
    *error = lastError_;
    return 0;
  }

  archive* archive_;
  std::string& lastError_;
  Salvage* salvage_;
  bool salvaging_ = false;
  std::int64_t delivered_ = 0;  // bytes libarchive handed out
  // What is left of the block libarchive handed out last, and the member
  // offset of its next byte.
  const std::uint8_t* block_ = nullptr;
  std::size_t blockLeft_ = 0;
  std::int64_t blockOffset_ = 0;
  bool ended_ = false;
  std::vector<std::uint8_t> head_;
  std::size_t headServed_ = 0;
};

// What the search reads of a member: every byte counted against the named
// archive's limits, `packed` telling how far the named file has been read.
class CountedReader : public ForwardReader {
 public:
  CountedReader(ForwardReader& reader, ExpansionGuard& guard, std::function<std::int64_t()> packed)
      : reader_(reader), guard_(guard), packed_(std::move(packed)) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    if (!guard_.Refusal().empty()) {
      *error = guard_.Refusal();
      return 0;
    }
    const std::size_t got = reader_.ReadSome(out, n, error);
    if (!guard_.Count(static_cast<std::int64_t>(got), packed_())) {
      *error = guard_.Refusal();
      return 0;
    }
    return got;
  }

 private:
  ForwardReader& reader_;
  ExpansionGuard& guard_;
  std::function<std::int64_t()> packed_;
};

// What an inner archive reads: the outer member, with the bytes handed over
// kept (up to kReplayLimit) in case the archive cannot be read after all.
struct InnerInput {
  explicit InnerInput(ForwardReader& reader) : member(reader) {}
  ForwardReader& member;
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kReadBlock);
  std::vector<std::uint8_t> spent;
  bool spentWhole = true;  // false once more than kReplayLimit was handed over
};

la_ssize_t ReadInner(archive* a, void* data, const void** buffer) {
  auto& input = *static_cast<InnerInput*>(data);
  std::string error;
  const std::size_t got = input.member.ReadSome(input.block.data(), input.block.size(), &error);
  if (got == 0 && !error.empty()) {
    archive_set_error(a, EIO, "%s", error.c_str());
    return ARCHIVE_FATAL;
  }
  if (input.spentWhole && input.spent.size() + got <= kReplayLimit) {
    input.spent.insert(input.spent.end(), input.block.begin(), input.block.begin() + got);
  } else {
    input.spentWhole = false;
  }
  *buffer = input.block.data();
  return static_cast<la_ssize_t>(got);
}

// The bytes spent on a failed attempt, then the rest of the member.
class ReplayReader : public ForwardReader {
 public:
  ReplayReader(std::vector<std::uint8_t> spent, ForwardReader& rest)
      : spent_(std::move(spent)), rest_(rest) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    const std::size_t kept = ServeKept(spent_, served_, out, n);
    return kept > 0 ? kept : rest_.ReadSome(out, n, error);
  }

 private:
  std::vector<std::uint8_t> spent_;
  std::size_t served_ = 0;
  ForwardReader& rest_;
};

// The compressed stream that is a member: the bytes handed to libarchive
// (when all were kept), then the rest of the member.
class InnerRestart : public StreamRestart {
 public:
  explicit InnerRestart(InnerInput& input) : input_(input) {}
  ForwardReader* FromStart() override {
    if (!input_.spentWhole) return nullptr;
    input_.spentWhole = false;  // the kept bytes go to the replay
    replay_.emplace(std::move(input_.spent), input_.member);
    return &*replay_;
  }

 private:
  InnerInput& input_;
  std::optional<ReplayReader> replay_;
};

// A compressed stream being read as "raw", and where its bytes can be had again.
struct RawStream {
  ArchiveKind kind;
  StreamRestart& restart;
};

// Why `a` (of `kind`, whose first bytes are `head`) could not be opened: a
// compressed stream with a sound header is damaged (libarchive decodes
// ahead while opening); anything else is no such archive at all.
ArchiveWalkResult OpenFailure(archive* a, ArchiveKind kind, const std::vector<std::uint8_t>& head) {
  if (!IsCompressedStream(kind) || !HasStreamHeader(kind, head.data(), head.size()))
    return {ArchiveWalkStatus::kUnreadable, ErrorText(a)};
  const char* text = archive_error_string(a);
  return {ArchiveWalkStatus::kDamaged, text && *text ? text
                                                     : "the " + std::string(ArchiveKindName(kind)) +
                                                           " data cannot be read to its end"};
}

// The name of what the compressed member `name` holds: the name its gzip
// header stores, else `name` without its extension.
std::string StreamName(const std::string& name, ArchiveKind kind,
                       const std::vector<std::uint8_t>& head) {
  const std::string stored =
      kind == ArchiveKind::kGzip ? GzipStoredName(head.data(), head.size()) : "";
  return stored.empty() ? CompressedStreamName(name) : stored;
}

class Walker {
 public:
  // `reread` (may be null): the file on disk when it is a compressed stream,
  // whose bytes read again count as read for the limits.
  Walker(const ExpansionLimits& limits, const ArchiveVisitor& visit, archive* named,
         const FileRestart* reread)
      : guard_(limits), visit_(visit), named_(named), reread_(reread) {}

  // Visits the members of the open archive `a`, named below `prefix`;
  // `depth` 0 is the archive on disk (and an archive that a compressed file
  // on disk holds). kUnreadable when `a` is no archive of its kind at all.
  // `raw` when `a` reads a compressed stream as "raw".
  ArchiveWalkResult Members(archive* a, const MemberPath& prefix, const std::string& streamName,
                            int depth, const RawStream* raw = nullptr) {
    UniqueNames names;
    bool anyHeader = false;
    for (;;) {
      archive_entry* entry = nullptr;
      const int status = archive_read_next_header(a, &entry);
      if (status == ARCHIVE_EOF) return {};
      if (status == ARCHIVE_FATAL || status == ARCHIVE_RETRY) {
        // A member's read failed and the archive cannot go on past it:
        // that member already carries the failure.
        if (anyHeader && !lastError_.empty()) return {};
        // Opened, so libarchive knew it for its kind: whatever fails now is damage.
        const ArchiveWalkResult damaged{ArchiveWalkStatus::kDamaged, ErrorText(a)};
        if (raw && !anyHeader && Salvaged(prefix, streamName, depth, *raw, damaged.reason))
          return {};
        return damaged;
      }
      // libarchive takes any bytes as "raw" data when no filter fits them.
      if (!anyHeader && archive_format(a) == ARCHIVE_FORMAT_RAW &&
          archive_filter_code(a, 0) == ARCHIVE_FILTER_NONE) {
        return {ArchiveWalkStatus::kUnreadable, "its compressed data is not valid"};
      }
      anyHeader = true;
      lastError_.clear();
      if (archive_entry_filetype(entry) != AE_IFREG) continue;
      MemberPath path = prefix;
      path.push_back(names.Next(MemberName(a, entry, streamName)));
      if (archive_entry_is_encrypted(entry)) {
        visit_.failed(path, "encrypted: skipped");
        continue;
      }
      if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= kMaxSourceSize) {
        visit_.failed(path, SourceTooLargeText());
        continue;
      }
      if (depth == 0) guard_.StartMember(Packed());
      std::optional<Salvage> salvage;
      if (raw) salvage.emplace(raw->kind, raw->restart, guard_, [this] { return Packed(); });
      MemberReader reader(a, lastError_, salvage ? &*salvage : nullptr);
      if (!Member(reader, archive_format(a) == ARCHIVE_FORMAT_RAW, path, depth)) return {};
      // A limit passed inside a member that is an archive: the rest of it is skipped.
      if (depth > 0 && !guard_.Refusal().empty()) return {};
    }
  }

  // Why the archive on disk broke off, found below the first level: an
  // archive that a compressed file holds. Empty when it did not.
  const std::string& NamedDamage() const { return namedDamage_; }

  // The compressed stream `raw` that libarchive gave up on with `damage`
  // before it handed out a byte: what its own library decodes of it is its
  // one member, named `streamName` below `prefix`. True when the damage was
  // reported on the way (by a member of an archive it holds, or for that
  // archive); else it stays the caller's to report.
  bool Salvaged(const MemberPath& prefix, const std::string& streamName, int depth,
                const RawStream& raw, const std::string& damage) {
    Salvage salvage(raw.kind, raw.restart, guard_, [this] { return Packed(); });
    if (!salvage.Start(0, damage, false)) return false;
    MemberPath path = prefix;
    path.push_back(UniqueNames().Next(streamName));
    // At depth 0 the stream is the named file's one member, from its first byte.
    if (depth == 0) guard_.StartMember(0);
    MemberReader reader(salvage, lastError_);
    streamDamageReported_ = false;
    Member(reader, true, path, depth);
    return streamDamageReported_;
  }

 private:
  static std::string MemberName(archive* a, archive_entry* entry, const std::string& streamName) {
    if (archive_format(a) == ARCHIVE_FORMAT_RAW) return streamName;
    if (const char* name = archive_entry_pathname_utf8(entry)) return ValidUtf8(name);
    if (const char* name = archive_entry_pathname(entry)) return ValidUtf8(name);
    return "";
  }

  // The bytes the limits compare to: the named file's read so far.
  std::int64_t Packed() const {
    const std::int64_t read = archive_filter_bytes(named_, -1);
    return reread_ ? std::max(read, reread_->BytesRead()) : read;
  }

  // One member, read by `reader` (`raw`: what a compressed stream holds):
  // opened as an archive one level deep, else searched. False when the walk
  // ends here (the visitor stopped it, or a limit passed for the whole archive).
  bool Member(MemberReader& reader, bool raw, const MemberPath& path, int depth) {
    std::string error;
    if (!reader.ReadHead(kArchiveSniffBytes, &error)) {
      visit_.failed(path, error);
      return true;
    }
    // Nothing decoded of a stream libarchive gave up on at once: no member to list.
    if (reader.SalvagedNothing()) return true;
    const ArchiveKind kind = DetectArchiveKind(reader.Head().data(), reader.Head().size());
    // What a compressed stream holds: a tar or zip is read as the archive itself.
    if (raw && (kind == ArchiveKind::kTar || kind == ArchiveKind::kZip)) {
      reader.ForArchive();
      return Held(path, kind, reader, depth);
    }
    if (kind == ArchiveKind::kNone) return Search(path, reader);
    if (depth > 0) {
      visit_.note(path, "an archive this deep is searched as it is");
      return Search(path, reader);
    }
    // A 7z keeps its index at its end: it cannot be read forward.
    if (kind == ArchiveKind::kSevenZip) {
      visit_.note(path, "a 7z inside an archive cannot be read as a stream: searched as it is");
      return Search(path, reader);
    }
    guard_.Within(path.front());
    return Inner(path, kind, reader, depth + 1);
  }

  bool Search(const MemberPath& path, ForwardReader& reader) {
    MemberStream stream(
        std::make_unique<CountedReader>(reader, guard_, [this] { return Packed(); }),
        &guard_.Refusal(), &window_);
    stopped_ = !visit_.member(path, stream);
    return !stopped_ && !guard_.ArchiveExhausted();
  }

  // Reads the archive `kind` from the member `path` of an open archive;
  // its members are named below `prefix` at `depth`. What to do when it
  // cannot be read is left to the caller.
  ArchiveWalkResult Open(const MemberPath& prefix, ArchiveKind kind, InnerInput& input,
                         const std::string& streamName, int depth) {
    ArchiveHandle inner = NewReader(kind);
    InnerRestart restart(input);
    const RawStream raw{kind, restart};
    if (archive_read_open(inner.get(), &input, nullptr, ReadInner, nullptr) != ARCHIVE_OK) {
      const ArchiveWalkResult failure = OpenFailure(inner.get(), kind, input.spent);
      if (failure.status == ArchiveWalkStatus::kDamaged &&
          Salvaged(prefix, streamName, depth, raw, failure.reason))
        return {};
      return failure;
    }
    return Members(inner.get(), prefix, streamName, depth,
                   IsCompressedStream(kind) ? &raw : nullptr);
  }

  // An archive inside the member `path`, one level deeper.
  bool Inner(const MemberPath& path, ArchiveKind kind, MemberReader& outer, int depth) {
    InnerInput input(outer);
    const std::string streamName = StreamName(path.back(), kind, outer.Head());
    const ArchiveWalkResult result = Open(path, kind, input, streamName, depth);
    return Settle(path, path, kind, result, input, outer);
  }

  // The tar or zip that the compressed stream `path` holds: its members
  // take the stream's place, at its depth. When `stream` is salvaged, the
  // archive ends where the stream's damage is: that damage, not the
  // archive's own, is reported for it.
  bool Held(const MemberPath& path, ArchiveKind kind, MemberReader& stream, int depth) {
    InnerInput input(stream);
    const MemberPath prefix(path.begin(), path.end() - 1);
    ArchiveWalkResult result = Open(prefix, kind, input, "", depth);
    if (stream.Salvaging() && result.status != ArchiveWalkStatus::kUnreadable) {
      result = {ArchiveWalkStatus::kDamaged, stream.Damage()};
      // Also when a member broke off at the cut: the stream broke off there too.
      lastError_ = stream.Damage();
      streamDamageReported_ = true;
    }
    return Settle(path, prefix, kind, result, input, stream);
  }

  // After an archive read from the member `path` ended: a damage reported
  // for `holder` (the archive on disk when empty), or the bytes searched as
  // they are when they were no such archive at all.
  bool Settle(const MemberPath& path, const MemberPath& holder, ArchiveKind kind,
              const ArchiveWalkResult& result, InnerInput& input, ForwardReader& outer) {
    if (stopped_ || guard_.ArchiveExhausted()) return false;
    // A refusal was reported by the member the limit passed in.
    if (result.status == ArchiveWalkStatus::kDone || !guard_.Refusal().empty()) return true;
    if (result.status == ArchiveWalkStatus::kDamaged) {
      if (holder.empty()) {
        namedDamage_ = result.reason;
      } else {
        visit_.failed(holder, "damaged archive: " + result.reason);
      }
    } else if (!input.spentWhole) {
      visit_.failed(path, "cannot read it as a " + std::string(ArchiveKindName(kind)) +
                              " archive (" + result.reason + ") nor search it as it is");
    } else {
      visit_.note(path, "not readable as a " + std::string(ArchiveKindName(kind)) + " archive (" +
                            result.reason + "): searched as it is");
      ReplayReader replay(std::move(input.spent), outer);
      return Search(path, replay);
    }
    return true;
  }

  ExpansionGuard guard_;
  const ArchiveVisitor& visit_;
  archive* named_;  // the archive on disk: its bytes read are the packed size
  const FileRestart* reread_;
  bool stopped_ = false;               // the visitor asked to stop
  std::string lastError_;              // a member's read failed since the last header, at any depth
  std::string namedDamage_;            // see NamedDamage()
  bool streamDamageReported_ = false;  // a salvaged stream's damage was reported by Held
  // Every member's stream window in turn: set up once per archive, not per member.
  std::vector<std::uint8_t> window_;
};

// The first bytes of the file at `path`, for the name a gzip header stores.
std::vector<std::uint8_t> FileHead(const std::filesystem::path& path) {
  std::vector<std::uint8_t> head(4096);
  std::ifstream file(path, std::ios::binary);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, file.gcount())));
  return head;
}

}  // namespace

bool ArchivesSupported() {
  return true;
}

ArchiveWalkResult WalkArchive(const std::filesystem::path& path, ArchiveKind kind,
                              const ExpansionLimits& limits, const ArchiveVisitor& visit) {
  const Utf8Locale utf8;
  const std::vector<std::uint8_t> head =
      IsCompressedStream(kind) ? FileHead(path) : std::vector<std::uint8_t>();
  ArchiveHandle a = NewReader(kind);
  const std::string streamName = StreamName(PathForDisplay(path.filename()), kind, head);
  FileRestart restart(path);
  const RawStream raw{kind, restart};
  Walker walker(limits, visit, a.get(), &restart);
  if (archive_read_open_filename(a.get(), path.string().c_str(), kReadBlock) != ARCHIVE_OK) {
    const ArchiveWalkResult failure = OpenFailure(a.get(), kind, head);
    if (failure.status != ArchiveWalkStatus::kDamaged ||
        !walker.Salvaged({}, streamName, 0, raw, failure.reason))
      return failure;
    if (!walker.NamedDamage().empty()) return {ArchiveWalkStatus::kDamaged, walker.NamedDamage()};
    return {};
  }
  ArchiveWalkResult result =
      walker.Members(a.get(), {}, streamName, 0, IsCompressedStream(kind) ? &raw : nullptr);
  if (result.status == ArchiveWalkStatus::kDone && !walker.NamedDamage().empty())
    result = {ArchiveWalkStatus::kDamaged, walker.NamedDamage()};
  return result;
}

}  // namespace wavelode
