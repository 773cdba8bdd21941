// The walk over libarchive: the archive is read in one forward pass, each
// member's bytes counted against the bomb limits of the archive named on the
// command line as they reach the search. Only the formats and filters that
// libarchive decodes in this process are registered, so no input can make it
// start another program. An archive inside a member is read from that
// member's stream; when it turns out not to be readable after all, the bytes
// spent trying are replayed so the member is still searched as it is.
#include "archive/ArchiveWalk.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "base/Utf8Text.h"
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

// The current member of `a`, with its head (read to tell its kind) served
// first. A failed read is kept in `lastError`: the archive breaking off at
// the next header is then that same damage, already reported.
class MemberReader : public ForwardReader {
 public:
  MemberReader(archive* a, std::string& lastError) : archive_(a), lastError_(lastError) {}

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
    const la_ssize_t got = archive_read_data(archive_, out, n);
    if (got < 0) {
      *error = ErrorText(archive_);
      lastError_ = *error;
      return 0;
    }
    return static_cast<std::size_t>(got);
  }

  archive* archive_;
  std::string& lastError_;
  std::vector<std::uint8_t> head_;
  std::size_t headServed_ = 0;
};

// What the search reads of a member: every byte counted against the named
// archive's limits, `packed` telling how far the named file has been read.
class CountedReader : public ForwardReader {
 public:
  CountedReader(ForwardReader& reader, ExpansionGuard& guard, archive* named)
      : reader_(reader), guard_(guard), named_(named) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    if (!guard_.Refusal().empty()) {
      *error = guard_.Refusal();
      return 0;
    }
    const std::size_t got = reader_.ReadSome(out, n, error);
    if (!guard_.Count(static_cast<std::int64_t>(got), archive_filter_bytes(named_, -1))) {
      *error = guard_.Refusal();
      return 0;
    }
    return got;
  }

 private:
  ForwardReader& reader_;
  ExpansionGuard& guard_;
  archive* named_;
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
  Walker(const ExpansionLimits& limits, const ArchiveVisitor& visit, archive* named)
      : guard_(limits), visit_(visit), named_(named) {}

  // Visits the members of the open archive `a`, named below `prefix`;
  // `depth` 0 is the archive on disk (and an archive that a compressed file
  // on disk holds). kUnreadable when `a` is no archive of its kind at all.
  ArchiveWalkResult Members(archive* a, const MemberPath& prefix, const std::string& streamName,
                            int depth) {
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
        return {ArchiveWalkStatus::kDamaged, ErrorText(a)};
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
      if (depth == 0) guard_.StartMember(archive_filter_bytes(named_, -1));
      if (!Member(a, path, depth)) return {};
      // A limit passed inside a member that is an archive: the rest of it is skipped.
      if (depth > 0 && !guard_.Refusal().empty()) return {};
    }
  }

  // Why the archive on disk broke off, found below the first level: an
  // archive that a compressed file holds. Empty when it did not.
  const std::string& NamedDamage() const { return namedDamage_; }

 private:
  static std::string MemberName(archive* a, archive_entry* entry, const std::string& streamName) {
    if (archive_format(a) == ARCHIVE_FORMAT_RAW) return streamName;
    if (const char* name = archive_entry_pathname_utf8(entry)) return ValidUtf8(name);
    if (const char* name = archive_entry_pathname(entry)) return ValidUtf8(name);
    return "";
  }

  // One member: opened as an archive one level deep, else searched. False
  // when the walk ends here (the visitor stopped it, or a limit passed for
  // the whole archive).
  bool Member(archive* a, const MemberPath& path, int depth) {
    MemberReader reader(a, lastError_);
    std::string error;
    if (!reader.ReadHead(kArchiveSniffBytes, &error)) {
      visit_.failed(path, error);
      return true;
    }
    const ArchiveKind kind = DetectArchiveKind(reader.Head().data(), reader.Head().size());
    // What a compressed stream holds: a tar or zip is read as the archive itself.
    if (archive_format(a) == ARCHIVE_FORMAT_RAW &&
        (kind == ArchiveKind::kTar || kind == ArchiveKind::kZip)) {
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
    MemberStream stream(std::make_unique<CountedReader>(reader, guard_, named_), &guard_.Refusal(),
                        &window_);
    stopped_ = !visit_.member(path, stream);
    return !stopped_ && !guard_.ArchiveExhausted();
  }

  // Reads the archive `kind` from the member `path` of an open archive;
  // its members are named below `prefix` at `depth`. What to do when it
  // cannot be read is left to the caller.
  ArchiveWalkResult Open(const MemberPath& prefix, ArchiveKind kind, InnerInput& input,
                         const std::string& streamName, int depth) {
    ArchiveHandle inner = NewReader(kind);
    if (archive_read_open(inner.get(), &input, nullptr, ReadInner, nullptr) != ARCHIVE_OK)
      return OpenFailure(inner.get(), kind, input.spent);
    return Members(inner.get(), prefix, streamName, depth);
  }

  // An archive inside the member `path`, one level deeper.
  bool Inner(const MemberPath& path, ArchiveKind kind, MemberReader& outer, int depth) {
    InnerInput input(outer);
    const std::string streamName = StreamName(path.back(), kind, outer.Head());
    const ArchiveWalkResult result = Open(path, kind, input, streamName, depth);
    return Settle(path, path, kind, result, input, outer);
  }

  // The tar or zip that the compressed stream `path` holds: its members
  // take the stream's place, at its depth.
  bool Held(const MemberPath& path, ArchiveKind kind, MemberReader& stream, int depth) {
    InnerInput input(stream);
    const MemberPath prefix(path.begin(), path.end() - 1);
    const ArchiveWalkResult result = Open(prefix, kind, input, "", depth);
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
  archive* named_;           // the archive on disk: its bytes read are the packed size
  bool stopped_ = false;     // the visitor asked to stop
  std::string lastError_;    // a member's read failed since the last header, at any depth
  std::string namedDamage_;  // see NamedDamage()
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
  if (archive_read_open_filename(a.get(), path.string().c_str(), kReadBlock) != ARCHIVE_OK)
    return OpenFailure(a.get(), kind, head);
  const std::string streamName = StreamName(PathForDisplay(path.filename()), kind, head);
  Walker walker(limits, visit, a.get());
  ArchiveWalkResult result = walker.Members(a.get(), {}, streamName, 0);
  if (result.status == ArchiveWalkStatus::kDone && !walker.NamedDamage().empty())
    result = {ArchiveWalkStatus::kDamaged, walker.NamedDamage()};
  return result;
}

}  // namespace wavelode
