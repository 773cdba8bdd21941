// The page's way into the core: a narrow C interface over the same listing,
// writers and audition the command line runs. Results come back as handles
// the script reads field by field and then frees, so the module keeps no
// state between calls. The source's bytes are pulled from the script in the
// search's own read windows, so a file is never held whole.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/commandline/NoteName.h"
#include "export/AuditionWriter.h"
#include "export/ByteSink.h"
#include "export/ExportFiles.h"
#include "export/ExportFormat.h"
#include "search/BlockListing.h"
#include "search/ByteSource.h"
#include "search/WaveBlock.h"

// Copies up to n bytes of the source at `offset` to `out` and returns how many
// arrived; -1 tells a failed read (the script keeps the reason). The script may
// answer with a promise instead (a browser reads files asynchronously, and its
// only synchronous reader is slower): the search's stack is then
// unwound until the bytes arrive. When it is rewound the read is not repeated.
EM_JS(int, wl_read_source, (double offset, std::uint8_t* out, int n), {
  if (Asyncify.state == Asyncify.State.Normal) {
    var got = Module.readSource(offset, out, n);
    if (typeof got == 'number') return got;
    Module.pendingRead = got;
  }
  return Asyncify.handleSleep(function(wakeUp) { Module.pendingRead.then(wakeUp); });
});
EM_JS(void, wl_report_progress, (double bytes), { Module.reportProgress(bytes); });

namespace wavelode {
namespace {

class ScriptSource : public ByteSource {
 public:
  explicit ScriptSource(std::int64_t size) : size_(size) {}
  std::int64_t Size() const override { return size_; }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override {
    const int got = wl_read_source(static_cast<double>(offset), out, static_cast<int>(n));
    if (got < 0) {
      failed_ = true;
      return 0;
    }
    return static_cast<std::size_t>(got);
  }
  std::string ReadError() const override {
    return failed_ ? std::string("the browser could not read the file") : std::string();
  }

 private:
  std::int64_t size_;
  bool failed_ = false;
};

class ScriptProgress : public ReadProgress {
 public:
  void BytesRead(std::int64_t bytes) override { wl_report_progress(static_cast<double>(bytes)); }
};

Candidate CandidateOf(const std::uint8_t* samples, double position, int score) {
  Candidate candidate{};
  candidate.position = static_cast<std::int32_t>(position);
  candidate.score = score;
  std::copy(samples, samples + kBlockSize, candidate.samples.begin());
  return candidate;
}

struct Files {
  std::vector<std::string> names;
  std::vector<std::vector<std::uint8_t>> bytes;
};

}  // namespace
}  // namespace wavelode

using wavelode::BlockListing;
using wavelode::Files;

extern "C" {

// Lists the blocks of a source of `size` bytes read through Module.readSource.
// mode 0 distinct, 1 the window's list; layout 0 byte, 1 packed-hi, 2 packed-lo.
// Null for a source the search refuses (2 GiB or more, or a bad argument).
EMSCRIPTEN_KEEPALIVE BlockListing* wl_scan(double size, int mode, int layout, int minScore,
                                           double limit) {
  using namespace wavelode;
  if (size < 0 || size >= static_cast<double>(kMaxSourceSize) || mode < 0 || mode > 1 ||
      layout < 0 || layout > 2 || minScore < kAcceptScore || limit < 0)
    return nullptr;
  ListingOptions options;
  options.mode = mode == 1 ? ListingMode::kWindow : ListingMode::kDistinct;
  options.layout = static_cast<WaveLayout>(layout);
  options.minScore = minScore;
  options.limit = static_cast<std::int64_t>(limit);
  ScriptSource source(static_cast<std::int64_t>(size));
  ScriptProgress progress;
  return new BlockListing(ListBlocks(source, options, &progress));
}

EMSCRIPTEN_KEEPALIVE int wl_listing_count(const BlockListing* listing) {
  return static_cast<int>(listing->blocks.size());
}

// 0 accepted, 1 kept, 2 belowMinScore, 3 cutByLimit, 4 stopped, 5 stoppedAt.
EMSCRIPTEN_KEEPALIVE double wl_listing_figure(const BlockListing* listing, int which) {
  switch (which) {
    case 0:
      return static_cast<double>(listing->accepted);
    case 1:
      return static_cast<double>(listing->kept);
    case 2:
      return static_cast<double>(listing->belowMinScore);
    case 3:
      return static_cast<double>(listing->cutByLimit);
    case 4:
      return listing->stopped ? 1 : 0;
    default:
      return static_cast<double>(listing->stoppedAt);
  }
}

EMSCRIPTEN_KEEPALIVE const char* wl_listing_error(const BlockListing* listing) {
  return listing->readError.c_str();
}

EMSCRIPTEN_KEEPALIVE double wl_block_offset(const BlockListing* listing, int i) {
  return static_cast<double>(listing->blocks[static_cast<std::size_t>(i)].position);
}

EMSCRIPTEN_KEEPALIVE int wl_block_score(const BlockListing* listing, int i) {
  return listing->blocks[static_cast<std::size_t>(i)].score;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* wl_block_samples(const BlockListing* listing, int i) {
  return listing->blocks[static_cast<std::size_t>(i)].samples.data();
}

EMSCRIPTEN_KEEPALIVE void wl_listing_free(BlockListing* listing) {
  delete listing;
}

// The files of a set in the format called `format` ("fxb" .. "wav2048"), named
// after `output` as the command line's export names them. Null for an unknown
// format.
EMSCRIPTEN_KEEPALIVE Files* wl_export(const std::uint8_t* samples, double offset, int score,
                                      const char* format, const char* output) {
  using namespace wavelode;
  ExportFormat chosen;
  if (!ExportFormatByName(format, &chosen)) return nullptr;
  auto files = std::make_unique<Files>();
  for (FileToSave& file :
       ExportFiles(CandidateOf(samples, offset, score), chosen, std::filesystem::path(output))) {
    files->names.push_back(file.path.string());
    files->bytes.push_back(std::move(file.bytes));
  }
  return files.release();
}

// The audition `listen` writes for the set: one WAV file. Null when the note
// is no note, too high, or the seconds are out of 0 < s <= 60.
EMSCRIPTEN_KEEPALIVE Files* wl_audition(const std::uint8_t* samples, const char* note,
                                        double seconds) {
  using namespace wavelode;
  double frequency = 0;
  if (!FrequencyOfNote(note, &frequency) || frequency > kMaxAuditionFrequency || !(seconds > 0) ||
      seconds > 60)
    return nullptr;
  MemorySink sink;
  WriteAudition(CandidateOf(samples, 0, 0), frequency, seconds, sink);
  auto files = std::make_unique<Files>();
  files->names.emplace_back("audition.wav");
  files->bytes.push_back(sink.Bytes());
  return files.release();
}

EMSCRIPTEN_KEEPALIVE int wl_files_count(const Files* files) {
  return static_cast<int>(files->names.size());
}

EMSCRIPTEN_KEEPALIVE const char* wl_file_name(const Files* files, int i) {
  return files->names[static_cast<std::size_t>(i)].c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* wl_file_bytes(const Files* files, int i) {
  return files->bytes[static_cast<std::size_t>(i)].data();
}

EMSCRIPTEN_KEEPALIVE int wl_file_size(const Files* files, int i) {
  return static_cast<int>(files->bytes[static_cast<std::size_t>(i)].size());
}

EMSCRIPTEN_KEEPALIVE void wl_files_free(Files* files) {
  delete files;
}

}  // extern "C"
