// The walk over libarchive: the archive is read in one forward pass, each
// member's bytes counted against the bomb limits as they come out. An
// archive inside a member is read from that member's stream; when it turns
// out not to be readable after all, the bytes spent trying are replayed so
// the member is still searched as it is.
#include "archive/ArchiveWalk.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/Utf8Text.h"
#include "report/SourceRefusal.h"
#include "search/WaveSearch.h"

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

ArchiveHandle NewReader(ArchiveKind kind) {
  ArchiveHandle a(archive_read_new());
  archive_read_support_filter_all(a.get());
  archive_read_support_format_all(a.get());
  // One compressed file holds no names: libarchive calls it "raw".
  if (IsCompressedStream(kind)) archive_read_support_format_raw(a.get());
  return a;
}

// Copies into `out` what is left of `bytes` past `served` (up to n) and
// moves `served` on; 0 once all were served.
std::size_t ServeKept(const std::vector<std::uint8_t>& bytes, std::size_t& served,
                      std::uint8_t* out, std::size_t n) {
  const std::size_t take = std::min(n, bytes.size() - served);
  if (take > 0) std::memcpy(out, bytes.data() + served, take);
  served += take;
  return take;
}

// The current member of `a`, with its head (read to tell its kind) served first.
class MemberReader : public ForwardReader {
 public:
  MemberReader(archive* a, ExpansionGuard& guard) : archive_(a), guard_(guard) {}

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
    if (!guard_.Refusal().empty()) {
      *error = guard_.Refusal();
      return 0;
    }
    const la_ssize_t got = archive_read_data(archive_, out, n);
    if (got < 0) {
      *error = ErrorText(archive_);
      return 0;
    }
    if (!guard_.Count(got, archive_filter_bytes(archive_, -1))) {
      *error = guard_.Refusal();
      return 0;
    }
    return static_cast<std::size_t>(got);
  }

  archive* archive_;
  ExpansionGuard& guard_;
  std::vector<std::uint8_t> head_;
  std::size_t headServed_ = 0;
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

// Reads a forward reader's bytes on behalf of a MemberStream that does not own it.
class BorrowedReader : public ForwardReader {
 public:
  explicit BorrowedReader(ForwardReader& reader) : reader_(reader) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    return reader_.ReadSome(out, n, error);
  }

 private:
  ForwardReader& reader_;
};

class Walker {
 public:
  Walker(const ExpansionLimits& limits, const ArchiveVisitor& visit)
      : limits_(limits), visit_(visit) {}

  // Visits the members of the open archive `a`, named below `prefix`;
  // `depth` 0 is the archive on disk. kUnreadable when not even the first
  // header could be read.
  ArchiveWalkResult Members(archive* a, const MemberPath& prefix, const std::string& streamName,
                            int depth) {
    ExpansionGuard guard(limits_);
    bool anyHeader = false;
    for (;;) {
      archive_entry* entry = nullptr;
      const int status = archive_read_next_header(a, &entry);
      if (status == ARCHIVE_EOF) return {};
      if (status == ARCHIVE_FATAL || status == ARCHIVE_RETRY) {
        return {anyHeader ? ArchiveWalkStatus::kDamaged : ArchiveWalkStatus::kUnreadable,
                ErrorText(a)};
      }
      // libarchive takes any bytes as "raw" data when no filter fits them.
      if (!anyHeader && archive_format(a) == ARCHIVE_FORMAT_RAW &&
          archive_filter_code(a, 0) == ARCHIVE_FILTER_NONE) {
        return {ArchiveWalkStatus::kUnreadable, "its compressed data is not valid"};
      }
      anyHeader = true;
      if (archive_entry_filetype(entry) != AE_IFREG) continue;
      MemberPath path = prefix;
      path.push_back(MemberName(a, entry, streamName));
      if (archive_entry_is_encrypted(entry)) {
        visit_.failed(path, "encrypted: skipped");
        continue;
      }
      if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= kMaxSourceSize) {
        visit_.failed(path, SourceTooLargeText());
        continue;
      }
      guard.StartMember(archive_filter_bytes(a, -1));
      if (!Member(a, guard, path, depth)) return {};
      if (guard.ArchiveExhausted()) return {};
    }
  }

 private:
  static std::string MemberName(archive* a, archive_entry* entry, const std::string& streamName) {
    if (archive_format(a) == ARCHIVE_FORMAT_RAW) return streamName;
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    return name ? name : "";
  }

  // One member: opened as an archive one level deep, else searched. False
  // when the visitor stopped the walk.
  bool Member(archive* a, ExpansionGuard& guard, const MemberPath& path, int depth) {
    MemberReader reader(a, guard);
    std::string error;
    if (!reader.ReadHead(kArchiveSniffBytes, &error)) {
      visit_.failed(path, error);
      return true;
    }
    const ArchiveKind kind = DetectArchiveKind(reader.Head().data(), reader.Head().size());
    if (kind == ArchiveKind::kNone) return Search(path, reader, guard);
    if (depth > 0) {
      visit_.note(path, "an archive this deep is searched as it is");
      return Search(path, reader, guard);
    }
    // A 7z keeps its index at its end: it cannot be read forward.
    if (kind == ArchiveKind::kSevenZip) {
      visit_.note(path, "a 7z inside an archive cannot be read as a stream: searched as it is");
      return Search(path, reader, guard);
    }
    return Inner(path, kind, reader, guard);
  }

  bool Search(const MemberPath& path, ForwardReader& reader, const ExpansionGuard& guard) {
    MemberStream stream(std::make_unique<BorrowedReader>(reader), &guard.Refusal());
    stopped_ = !visit_.member(path, stream);
    return !stopped_;
  }

  bool Inner(const MemberPath& path, ArchiveKind kind, MemberReader& outer,
             const ExpansionGuard& outerGuard) {
    InnerInput input(outer);
    ArchiveHandle inner = NewReader(kind);
    ArchiveWalkResult result;
    if (archive_read_open(inner.get(), &input, nullptr, ReadInner, nullptr) != ARCHIVE_OK) {
      result = {ArchiveWalkStatus::kUnreadable, ErrorText(inner.get())};
    } else {
      result = Members(inner.get(), path, CompressedStreamName(path.back()), 1);
      if (stopped_) return false;
    }
    if (result.status == ArchiveWalkStatus::kDone) return true;
    // The outer member's limit breaks the inner archive off: say that.
    if (!outerGuard.Refusal().empty()) {
      visit_.failed(path, outerGuard.Refusal());
    } else if (result.status == ArchiveWalkStatus::kDamaged) {
      visit_.failed(path, "damaged archive: " + result.reason);
    } else if (!input.spentWhole) {
      visit_.failed(path, "cannot read it as a " + std::string(ArchiveKindName(kind)) +
                              " archive (" + result.reason + ") nor search it as it is");
    } else {
      visit_.note(path, "not readable as a " + std::string(ArchiveKindName(kind)) + " archive (" +
                            result.reason + "): searched as it is");
      ReplayReader replay(std::move(input.spent), outer);
      return Search(path, replay, outerGuard);
    }
    return true;
  }

  const ExpansionLimits& limits_;
  const ArchiveVisitor& visit_;
  bool stopped_ = false;  // the visitor asked to stop
};

}  // namespace

bool ArchivesSupported() {
  return true;
}

ArchiveWalkResult WalkArchive(const std::filesystem::path& path, ArchiveKind kind,
                              const ExpansionLimits& limits, const ArchiveVisitor& visit) {
  ArchiveHandle a = NewReader(kind);
  if (archive_read_open_filename(a.get(), path.string().c_str(), kReadBlock) != ARCHIVE_OK)
    return {ArchiveWalkStatus::kUnreadable, ErrorText(a.get())};
  Walker walker(limits, visit);
  return walker.Members(a.get(), {}, CompressedStreamName(PathForDisplay(path.filename())), 0);
}

}  // namespace wavelode
