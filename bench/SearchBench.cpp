// Search throughput per corpus, through the file reader: the offset-by-offset
// reference, the fast search on one and on two threads, reading alone, the
// read ceiling (reading and a look at every byte), and the peak memory of a
// process that only runs the fast search. With "lists": the command line's
// listings (the default list, the window's, the packed layouts) beside the
// read ceiling, the step-by-step search and an every-offset listing in memory.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCorpora.h"
#include "files/SourceFile.h"
#include "search/BlockListing.h"
#include "search/WaveBlock.h"
#include "search/WaveSearch.h"
#include "reference/ReferenceSearch.h"
#include "threading/ThreadRunner.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define ALSO_FOR_AVX2
#endif

namespace wavelode::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMB = 1e6;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

class LastShown : public SearchProgress {
 public:
  void ShowPosition(std::int32_t position) override { last = position; }
  std::int32_t last = 0;
};

// The file's first `size` bytes, as if it ended there.
class Prefix : public ByteSource {
 public:
  Prefix(ByteSource& whole, std::int64_t size) : whole_(whole), size_(size) {}
  std::int64_t Size() const override { return size_; }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override {
    if (offset >= size_) return 0;
    const auto left = static_cast<std::size_t>(size_ - offset);
    return whole_.ReadAt(offset, out, n < left ? n : left);
  }

 private:
  ByteSource& whole_;
  std::int64_t size_;
};

// The fast search runs with options, the reference without.
using Search = SearchOutcome (*)(ByteSource&, CandidateTable&, SearchProgress*,
                                 const SearchOptions&);

SearchOutcome Reference(ByteSource& source, CandidateTable& table, SearchProgress* progress,
                        const SearchOptions&) {
  return reference::SearchWaves(source, table, progress);
}
SearchOutcome Fast(ByteSource& source, CandidateTable& table, SearchProgress* progress,
                   const SearchOptions& options) {
  return SearchWaves(source, table, progress, options);
}

// Each configuration keeps its own workspace, as a caller that searches
// again and again does: the figures are the search's, not the system's
// handing out fresh pages.
SearchOptions On(TaskRunner& runner, SearchWorkspace& workspace,
                 VectorUnit widestUnit = SearchOptions().widestVectorUnit) {
  SearchOptions options;
  options.runner = &runner;
  options.widestVectorUnit = widestUnit;
  options.workspace = &workspace;
  return options;
}

// The bytes a search walked: up to the block that filled the table, if one
// did (the last position shown), else the whole source.
double Walked(const ByteSource& source, const CandidateTable& table, const LastShown& progress) {
  const bool full = table.entries[kCandidateCapacity - 1].score != 0;
  return full ? progress.last + 256.0 : static_cast<double>(source.Size());
}

// MB/s of one search over the bytes walked.
double OneRun(Search search, ByteSource& source, CandidateTable& table,
              const SearchOptions& options) {
  LastShown progress;
  const auto start = Clock::now();
  search(source, table, &progress, options);
  const double seconds = Seconds(start);
  return Walked(source, table, progress) / kMB / seconds;
}

// Two whole searches at once, one per thread, each on one worker with its
// own table and workspace: MB/s of both together. It is what the two cores
// give this kind of work at this moment (they share caches and memory, and
// on a virtual machine each may share its core with other guests), so a
// search split over both cannot gain more than this over one.
double PairRun(ByteSource& source, ThreadRunner& two, std::unique_ptr<CandidateTable> (&tables)[2],
               SearchWorkspace (&spaces)[2]) {
  ThreadRunner one(1);
  double walked[2] = {0, 0};
  const auto start = Clock::now();
  two.RunAll(2, [&](int k) {
    LastShown progress;
    CandidateTable& table = *tables[k];
    SearchOptions options;
    options.runner = &one;
    options.workspace = &spaces[k];
    SearchWaves(source, table, &progress, options);
    walked[k] = Walked(source, table, progress);
  });
  const double seconds = Seconds(start);
  return (walked[0] + walked[1]) / kMB / seconds;
}

// The best of `runs` or more runs, run until a third of a second has passed,
// so that short searches are not one scheduler slice's hostage.
double Rate(Search search, ByteSource& source, CandidateTable& table, const SearchOptions& options,
            int runs = 3) {
  double best = 0;
  const auto start = Clock::now();
  for (int run = 0; run < 100 && (run < runs || Seconds(start) < 0.3); ++run)
    best = std::max(best, OneRun(search, source, table, options));
  return best;
}

// Each measure once per round, in turn, for at least seven rounds and two
// seconds: the speed of a shared machine changes from moment to moment, and
// figures put side by side must come from the same moments. The best of each.
std::vector<double> TurnAbout(const std::vector<std::function<double()>>& measures,
                              int rounds = 7) {
  std::vector<double> best(measures.size(), 0.0);
  const auto start = Clock::now();
  for (int round = 0; round < 1000 && (round < rounds || Seconds(start) < 2.0); ++round) {
    for (std::size_t k = 0; k < measures.size(); ++k) best[k] = std::max(best[k], measures[k]());
  }
  return best;
}

// Bytes of 15 or less among `n` at `bytes`: one pass over the bytes, as fast
// as a search could look at every one. The counts are kept in byte lanes for
// at most 255 steps, so the compiler keeps the loop in vector registers; it
// is also built for AVX2, which the processor picks where it has it, as the
// search's byte scans do.
ALSO_FOR_AVX2 std::int64_t SmallBytes(const std::uint8_t* bytes, std::size_t n) {
  constexpr std::size_t kLanes = 64;
  std::int64_t small = 0;
  std::size_t k = 0;
  while (n - k >= kLanes) {
    std::uint8_t lanes[kLanes] = {};
    for (int step = 0; step < 255 && n - k >= kLanes; ++step, k += kLanes) {
      for (std::size_t j = 0; j < kLanes; ++j) lanes[j] += bytes[k + j] <= 15;
    }
    for (const std::uint8_t lane : lanes) small += lane;
  }
  for (; k < n; ++k) small += bytes[k] <= 15;
  return small;
}

// Reading, 1 MiB at a time; with `small`, also counting the bytes a search
// would look at (the read ceiling) into it. The count is printed: a count
// nobody uses is a loop the compiler drops.
double ReadRate(ByteSource& source, std::int64_t* small) {
  std::vector<std::uint8_t> chunk(1 << 20);
  std::int64_t counted = 0;
  const auto start = Clock::now();
  for (std::int64_t at = 0;;) {
    const std::size_t got = source.ReadAt(at, chunk.data(), chunk.size());
    if (small) counted += SmallBytes(chunk.data(), got);
    at += static_cast<std::int64_t>(got);
    if (got < chunk.size()) break;
  }
  const double seconds = Seconds(start);
  if (small) *small = counted;
  return static_cast<double>(source.Size()) / kMB / seconds;
}

// How much a second thread can gain on this machine now: the same arithmetic
// on two threads at once against one, best of five. About 2 on an idle
// 2-core machine; near 1 when other programs hold the second core, and then
// no search can gain from it either.
double SecondCoreGain(ThreadRunner& one, ThreadRunner& two) {
  auto spin = [](int) {
    std::uint32_t x = 1;
    for (int k = 0; k < 20000000; ++k) x = x * 1664525u + 1013904223u;
    std::fprintf(stderr, "%s", x == 0 ? "?" : "");  // keeps the loop alive
  };
  auto seconds = [&](ThreadRunner& runner) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      const auto start = Clock::now();
      runner.RunAll(runner.Workers(), spin);
      best = std::min(best, Seconds(start));
    }
    return best;
  };
  const double alone = seconds(one);
  return 2 * alone / seconds(two);
}

constexpr const char* kPeakOption = "--search-only";

// What the child of PeakMemory runs: open, search on one thread, print the
// process's peak resident set (VmHWM, kB), which starts afresh at exec.
int SearchOnly(const char* path) {
  SourceFile source;
  if (!source.Open(path).ok()) return 1;
  auto table = std::make_unique<CandidateTable>();
  SearchWaves(source, *table, nullptr);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%s\n", line.c_str() + 6);
  }
  return 0;
}

// Peak resident memory, in MB, of a fresh process: this program run again
// with `arguments`, which make it print its peak in kB.
double PeakMemoryOfRun(const std::string& arguments) {
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe " + arguments;
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  long kilobytes = -1;
  if (std::fscanf(child, "%ld", &kilobytes) != 1) kilobytes = -1;
  pclose(child);
  return kilobytes * 1024.0 / kMB;
}

// ... that opens the file and runs the fast search on one thread.
double PeakMemory(const std::filesystem::path& path) {
  return PeakMemoryOfRun(std::string(kPeakOption) + " '" + path.string() + "'");
}

bool SameTables(const CandidateTable& a, const CandidateTable& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < kCandidateCapacity; ++i) {
    const Candidate& x = a.entries[i];
    const Candidate& y = b.entries[i];
    if (x.position != y.position || x.score != y.score || x.samples != y.samples) return false;
  }
  return true;
}

// The listings as the command line makes them.
struct ListKind {
  const char* name;
  ListingMode mode;
  WaveLayout layout;
};
constexpr ListKind kListKinds[] = {
    {"default", ListingMode::kDistinct, WaveLayout::kByte},
    {"--window", ListingMode::kWindow, WaveLayout::kByte},
    {"packed-hi", ListingMode::kDistinct, WaveLayout::kPackedHighFirst},
    {"packed-lo", ListingMode::kDistinct, WaveLayout::kPackedLowFirst},
};

// The packed layouts list from index 200 up, as in the byte layout, so that
// on data of random bytes every block is accepted and ranked.
ListingOptions OptionsOf(const ListKind& kind) {
  ListingOptions options;
  options.mode = kind.mode;
  options.layout = kind.layout;
  options.minScore = kAcceptScore;
  return options;
}

// MB/s of one listing over the bytes it walked: the window's stops at its
// 3000th accepted block.
double ListRun(ByteSource& source, const ListingOptions& options, TaskRunner& runner) {
  const auto start = Clock::now();
  const BlockListing listing = ListBlocks(source, options, nullptr, &runner);
  const double seconds = Seconds(start);
  const double walked =
      listing.stopped ? listing.stoppedAt + 256.0 : static_cast<double>(source.Size());
  return walked / kMB / seconds;
}

// The reference listing: the source read into memory, a block read and
// scored at every offset, and the listing's own keep and rank steps.
double InMemoryListing(ByteSource& source, const ListingOptions& options, BlockListing* listing) {
  const auto start = Clock::now();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source.Size()));
  bytes.resize(source.ReadAt(0, bytes.data(), bytes.size()));
  MemorySource memory(std::move(bytes));
  *listing = ListWalked(options, [&](AcceptedBlockSink& sink) {
    return reference::VisitAcceptedBlocks(memory, options.layout, sink);
  });
  return static_cast<double>(source.Size()) / kMB / Seconds(start);
}

bool SameListings(const BlockListing& a, const BlockListing& b) {
  if (a.blocks.size() != b.blocks.size() || a.accepted != b.accepted || a.kept != b.kept ||
      a.belowMinScore != b.belowMinScore || a.cutByLimit != b.cutByLimit)
    return false;
  for (std::size_t k = 0; k < a.blocks.size(); ++k) {
    if (a.blocks[k].position != b.blocks[k].position || a.blocks[k].score != b.blocks[k].score ||
        a.blocks[k].samples != b.blocks[k].samples)
      return false;
  }
  return true;
}

// The window's listing against the step-by-step search's table.
bool SameAsTable(const BlockListing& listing, const CandidateTable& table) {
  if (listing.blocks.size() != static_cast<std::size_t>(table.count)) return false;
  for (int k = 0; k < table.count; ++k) {
    const Candidate& c = table.entries[k];
    if (listing.blocks[k].position != c.position || listing.blocks[k].score != c.score ||
        listing.blocks[k].samples != c.samples)
      return false;
  }
  return true;
}

constexpr const char* kListPeakOption = "--list-only";

// What the child of ListPeakMemory runs: open, list as the command line does
// (one worker per processor, the best 99), print the peak resident set.
int ListOnly(const char* kindName, const char* path) {
  SourceFile source;
  if (!source.Open(path).ok()) return 1;
  for (const ListKind& kind : kListKinds) {
    if (std::strcmp(kind.name, kindName) != 0) continue;
    ThreadRunner runner;
    ListBlocks(source, OptionsOf(kind), nullptr, &runner);
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%s\n", line.c_str() + 6);
  }
  return 0;
}

double ListPeakMemory(const char* kind, const std::filesystem::path& path) {
  return PeakMemoryOfRun(std::string(kListPeakOption) + " '" + kind + "' '" + path.string() + "'");
}

// One corpus's rows of the listings table.
void ListCorpus(const Corpus& corpus, SourceFile& file, const std::filesystem::path& path,
                ThreadRunner& one, ThreadRunner& two) {
  Prefix prefix(file, corpus.referenceSize);
  auto table = std::make_unique<CandidateTable>();
  const double stepRate = Rate(Reference, prefix, *table, SearchOptions(), 1);
  std::vector<std::function<double()>> measures = {[&] {
    std::int64_t small = 0;
    return ReadRate(file, &small);
  }};
  for (const ListKind& kind : kListKinds) {
    measures.push_back([&] { return ListRun(file, OptionsOf(kind), one); });
    measures.push_back([&] { return ListRun(file, OptionsOf(kind), two); });
  }
  const std::vector<double> rates = TurnAbout(measures, 3);
  const double ceiling = rates[0];
  for (const ListKind& kind : kListKinds) {
    const ListingOptions options = OptionsOf(kind);
    const auto k = static_cast<std::size_t>(&kind - kListKinds);
    const double oneThread = rates[1 + 2 * k];
    const double twoThreads = rates[2 + 2 * k];
    const BlockListing fast = ListBlocks(prefix, options, nullptr, &two);
    bool same = false;
    char inMemory[32] = "-";
    char versusInMemory[32] = "-";
    if (kind.mode == ListingMode::kWindow) {
      same = SameAsTable(fast, *table);
    } else {
      BlockListing expected;
      const double rate = InMemoryListing(prefix, options, &expected);
      same = SameListings(fast, expected);
      std::snprintf(inMemory, sizeof inMemory, "%.2f", rate);
      std::snprintf(versusInMemory, sizeof versusInMemory, "%.0fx", oneThread / rate);
    }
    std::printf(
        "%-14s %-9s | %9.1f %8.2f %8s | %9.1f %9.1f %5.2fx | %6.0f%% %7.0fx %8s | %7.1f %4s\n",
        corpus.name.c_str(), kind.name, ceiling, stepRate, inMemory, oneThread, twoThreads,
        twoThreads / oneThread, 100 * twoThreads / ceiling, twoThreads / stepRate, versusInMemory,
        ListPeakMemory(kind.name, path), same ? "yes" : "NO");
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace wavelode::bench

int main(int argc, char** argv) {
  using namespace wavelode;
  using namespace wavelode::bench;
  if (argc == 3 && std::strcmp(argv[1], kPeakOption) == 0) return SearchOnly(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], kListPeakOption) == 0) return ListOnly(argv[2], argv[3]);
  // "lists" first: the listings' table instead of the search's.
  const bool lists = argc > 1 && std::strcmp(argv[1], "lists") == 0;
  if (lists) {
    --argc;
    ++argv;
  }
  constexpr std::int64_t MiB = 1 << 20;
  const Corpus corpora[] = {
      {"real binaries", 100 * MiB, 4 * MiB}, {"zeros", 512 * MiB, 1 * MiB},
      {"constant 0x07", 256 * MiB, 1 * MiB}, {"30% mix", 32 * MiB, 2 * MiB},
      {"0/15 noise", 32 * MiB, MiB / 2},     {"random 4-bit", 1 * MiB, 1 * MiB},
  };
  ThreadRunner one(1);
  ThreadRunner two(2);
  SearchWorkspace oneSpace, twoSpace, plainSpace, sse2Space;
  SearchWorkspace pairSpaces[2];
  std::unique_ptr<CandidateTable> pairTables[2] = {std::make_unique<CandidateTable>(),
                                                   std::make_unique<CandidateTable>()};
  auto reference = std::make_unique<CandidateTable>();
  auto fast = std::make_unique<CandidateTable>();

  const VectorUnit widest = WidestVectorUnit();
  std::printf("second thread's gain on plain arithmetic before the run: %.2fx\n",
              SecondCoreGain(one, two));
  if (lists) {
    std::printf("vector units up to %s; listings as the command line makes them (limit 99)\n\n",
                VectorUnitName(widest));
    std::printf("%-14s %-9s | %9s %8s %8s | %9s %9s %6s | %7s %8s %8s | %7s %4s\n", "corpus",
                "list", "read ceil", "step", "in-mem", "list 1T", "list 2T", "2T/1T", "2T/ceil",
                "2T/step", "1T/in-mem", "peak MB", "same");
    std::printf("%-14s %-9s | %9s %8s %8s | %9s %9s %6s | %7s %8s %8s | %7s %4s\n", "", "", "MB/s",
                "MB/s", "MB/s", "MB/s", "MB/s", "", "", "", "", "", "");
  } else {
    std::printf(
        "vector units up to %s; the plain and SSE2 columns are fast 1T with narrower units\n\n",
        VectorUnitName(widest));
    std::printf(
        "%-14s %5s | %10s %9s %7s | %9s %6s %9s %6s | %9s %6s %9s %8s | %8s %8s | %7s %4s\n",
        "corpus", "MiB", "reference", "fast 1T", "ratio", "fast 2T", "2T/1T", "two 1T", "x1T",
        "read only", "small", "read ceil", "1T/ceil", "plain 1T", "SSE2 1T", "peak MB", "same");
    std::printf(
        "%-14s %5s | %10s %9s %7s | %9s %6s %9s %6s | %9s %6s %9s %8s | %8s %8s | %7s %4s\n", "",
        "", "MB/s", "MB/s", "", "MB/s", "", "MB/s", "", "MB/s", "", "MB/s", "", "MB/s", "MB/s", "",
        "");
  }
  for (const Corpus& corpus : corpora) {
    // Arguments, when given, pick corpora by the start of their names.
    bool picked = argc == 1;
    for (int k = 1; k < argc; ++k) picked = picked || corpus.name.rfind(argv[k], 0) == 0;
    if (!picked) continue;
    const auto path =
        std::filesystem::temp_directory_path() / ("wavelode-bench-" + std::to_string(getpid()) +
                                                  "-" + std::to_string(&corpus - corpora) + ".bin");
    if (!WriteCorpus(corpus, path)) {
      std::printf("%-14s cannot write %s\n", corpus.name.c_str(), path.c_str());
      continue;
    }
    SourceFile file;
    if (const FileResult opened = file.Open(path); !opened.ok()) {
      std::printf("%-14s cannot open: %s\n", corpus.name.c_str(), opened.reason.c_str());
      continue;
    }
    if (lists) {
      ListCorpus(corpus, file, path, one, two);
      file.Close();
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      continue;
    }
    // The reference walks a prefix of the same file: its whole would take hours.
    Prefix prefix(file, corpus.referenceSize);
    const double referenceRate = Rate(Reference, prefix, *reference, SearchOptions(), 1);
    Fast(prefix, *fast, nullptr, On(two, twoSpace));
    const bool same = SameTables(*reference, *fast);
    std::int64_t small = 0;
    const std::vector<double> rates = TurnAbout({
        [&] { return OneRun(Fast, file, *fast, On(one, oneSpace)); },
        [&] { return OneRun(Fast, file, *fast, On(two, twoSpace)); },
        [&] { return ReadRate(file, nullptr); },
        [&] { return ReadRate(file, &small); },
        [&] { return OneRun(Fast, file, *fast, On(one, plainSpace, VectorUnit::kNone)); },
        [&] { return OneRun(Fast, file, *fast, On(one, sse2Space, VectorUnit::kSse2)); },
        [&] { return PairRun(file, two, pairTables, pairSpaces); },
    });
    const double oneThread = rates[0];
    const double twoThreads = rates[1];
    const double readOnly = rates[2];
    const double ceiling = rates[3];
    const double plain = rates[4];
    const double sse2 = rates[5];
    const double pair = rates[6];
    const double peak = PeakMemory(path);
    std::printf(
        "%-14s %5lld | %10.2f %9.1f %6.0fx | %9.1f %5.2fx %9.1f %5.2fx | %9.1f %5.0f%% %9.1f "
        "%7.0f%% | %8.1f %8.1f | %7.1f %4s\n",
        corpus.name.c_str(), static_cast<long long>(corpus.size / MiB), referenceRate, oneThread,
        oneThread / referenceRate, twoThreads, twoThreads / oneThread, pair, pair / oneThread,
        readOnly, 100.0 * static_cast<double>(small) / static_cast<double>(file.Size()), ceiling,
        100 * oneThread / ceiling, plain, sse2, peak, same ? "yes" : "NO");
    std::fflush(stdout);
    file.Close();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::printf("\nsecond thread's gain on plain arithmetic after the run: %.2fx\n",
              SecondCoreGain(one, two));
  return 0;
}
