// Opens one source (a file, standard input for `-`, or an archive's member)
// and lists its sets, with progress on the terminal: the step that scan and
// save share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/terminal/Console.h"
#include "files/SourceFile.h"
#include "search/BlockListing.h"

namespace wavelode {

struct OpenedSource {
  std::unique_ptr<SourceFile> source;  // null when it could not be opened
  std::string reason;                  // why, when null
};

// Opens `path` (`-`: standard input) for reading. A pipe, a FIFO or a
// terminal is read forward as a stream, in bounded memory.
OpenedSource OpenSource(const std::filesystem::path& path);

// A source opened for the search, whatever holds its bytes.
class OpenedBytes {
 public:
  virtual ~OpenedBytes() = default;
  virtual ByteSource& Bytes() = 0;
  // A stream is read forward once and has no size before its end.
  virtual bool IsStream() const = 0;
  // The size now: a file measured again (it may have changed since it was
  // opened), a stream read on to its end. nullopt with `reason` set on failure.
  virtual std::optional<std::int64_t> MeasureNow(std::string* reason) = 0;
  // Why a limit stopped the source early (an archive member that expands
  // too far); empty when none did.
  virtual std::string Refusal() const { return std::string(); }
  // What to say when a read failed for `why`: the refusal, if a limit
  // stopped the source, else "cannot read: " and `why`.
  // How many bytes were read before a failure that is no refusal, when the
  // sets found in them are worth showing (an archive member that is damaged
  // part way); nullopt when they are not shown.
  virtual std::optional<std::int64_t> ReadBeforeDamage() const { return std::nullopt; }
  std::string ReadFailure(const std::string& why) const {
    const std::string refusal = Refusal();
    return refusal.empty() ? "cannot read: " + why : refusal;
  }
};

// A file or standard input as OpenedBytes.
class OpenedFile : public OpenedBytes {
 public:
  explicit OpenedFile(SourceFile& file) : file_(file) {}
  ByteSource& Bytes() override { return file_; }
  bool IsStream() const override { return file_.IsStream(); }
  std::optional<std::int64_t> MeasureNow(std::string* reason) override {
    return file_.MeasureNow(reason);
  }

 private:
  SourceFile& file_;
};

struct ListedSource {
  bool ok = false;
  // The sets found before a failure are shown: `size` is the bytes read by
  // then and `listing` their sets, while `reason` still says what failed.
  bool damaged = false;
  std::int64_t size = 0;  // when ok: a file's size when opened, a stream's length
  BlockListing listing;   // when ok or damaged
  std::string reason;     // when not ok: why the source could not be read
};

// Lists the sets of `path` as `options` say; `name` is the path as shown,
// already made safe for the terminal. A read error fails the listing
// ("cannot read: ..."); a file whose size differs after the search from its
// size when opened gets a warning on stderr. The window's search runs on one
// worker per processor for a file, on this thread for a stream. The source
// is closed again before this returns.
ListedSource ListSource(const std::filesystem::path& path, const std::string& name,
                        const ListingOptions& options, Console& console);

// Lists the sets of a source already open, as ListSource does.
ListedSource ListOpened(OpenedBytes& source, const std::string& name, const ListingOptions& options,
                        Console& console);

// The warning for a source that was `opened` bytes long and is `now` bytes.
std::string SizeChangeWarning(std::int64_t opened, std::int64_t now);

}  // namespace wavelode
