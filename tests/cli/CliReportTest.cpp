// What `wavelode-cli scan` prints: the example file against its expected
// report, and (natively, where python3 runs) the JSON document checked by a
// real JSON parser against the search run in-process on the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

#ifndef _WIN32
// The cases that run python3: the example's generator and its JSON parser.

// Loads a scan's JSON output with Python's parser and prints one line per
// file ("<name as JSON> <size>" or "<name as JSON> error") and one per
// candidate ("<rank> <offset> <score> <samples comma-separated>").
const char kJsonDigest[] = R"(
import json, sys
doc = json.loads(open(sys.argv[1], 'rb').read())
for f in doc['files']:
    name = json.dumps(f['file'])
    if 'error' in f:
        assert isinstance(f['error'], str) and f['error']
        print(name, 'error')
        continue
    print(name, f['size'])
    for c in f['candidates']:
        assert len(c['samples']) == 256
        print(c['rank'], c['offset'], c['score'], ','.join(map(str, c['samples'])))
)";

std::string DigestOf(const std::string& json, const TempDir& dir) {
  const std::filesystem::path jsonPath = dir.Write("scan.json", Bytes(json.begin(), json.end()));
  const std::filesystem::path script =
      dir.Write("digest.py", Bytes(std::begin(kJsonDigest), std::end(kJsonDigest) - 1));
  const CliRun run = RunProgram("python3", {script.string(), jsonPath.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err << "\n" << json;
  return run.out;
}

std::string ExpectedDigest(const std::string& jsonName, const Bytes& bytes) {
  const auto table = SearchBytes(bytes);
  std::string digest = jsonName + " " + std::to_string(bytes.size()) + "\n";
  for (int i = 0; i < table->count; ++i) {
    const Candidate& c = table->entries[i];
    digest += std::to_string(i + 1) + " " + std::to_string(c.position) + " " +
              std::to_string(c.score) + " ";
    for (int k = 0; k < kBlockSize; ++k) digest += (k ? "," : "") + std::to_string(c.samples[k]);
    digest += "\n";
  }
  return digest;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

TEST(CliScanReportPosix, ExampleFileRegeneratesByteForByte) {
  TempDir dir;
  const std::filesystem::path made = dir.Path() / "example.bin";
  const CliRun run = RunProgram(
      "python3", {(SourceDir() / "scripts" / "make-example.py").string(), made.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(ReadBytes(made) == ReadBytes(SourceDir() / "examples" / "example.bin"));
}

// The generator prints "offset hex score kind name" for each block it
// embedded; the scan must list exactly the wave sets, with those scores,
// equal scores in file order, and not the near-miss.
TEST(CliScanReportPosix, ExampleScanFindsTheEmbeddedWaveSets) {
  TempDir dir;
  const CliRun made = RunProgram("python3", {(SourceDir() / "scripts" / "make-example.py").string(),
                                             (dir.Path() / "e.bin").string()});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  std::vector<std::pair<int, int>> waveSets;  // (score, offset), ranked as the search ranks
  int nearMisses = 0;
  std::istringstream lines(made.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int offset = 0, score = 0;
    std::string hex, kind;
    fields >> offset >> hex >> score >> kind;
    if (kind == "wave-set") waveSets.emplace_back(score, offset);
    if (kind == "near-miss") ++nearMisses;
  }
  ASSERT_GE(waveSets.size(), 2u);
  ASSERT_GE(nearMisses, 1);
  std::stable_sort(waveSets.begin(), waveSets.end(), [](auto& a, auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });

  const CliRun scan = RunCli({"scan", "--json", "examples/example.bin"}, InDirectory(SourceDir()));
  EXPECT_EQ(scan.exitStatus, 0);
  std::istringstream digest(DigestOf(scan.out, dir));
  std::getline(digest, line);
  EXPECT_EQ(line, "\"examples/example.bin\" 6144");
  for (std::size_t rank = 1; rank <= waveSets.size(); ++rank) {
    int gotRank = 0, offset = 0, score = 0;
    ASSERT_TRUE(digest >> gotRank >> offset >> score) << "rank " << rank << " missing";
    std::getline(digest, line);
    EXPECT_EQ(gotRank, static_cast<int>(rank));
    EXPECT_EQ(offset, waveSets[rank - 1].second);
    EXPECT_EQ(score, waveSets[rank - 1].first);
  }
  EXPECT_FALSE(std::getline(digest, line)) << "unexpected candidate: " << line;
}

TEST(CliScanReportPosix, JsonHoldsEveryFileWithTheSearchResult) {
  TempDir dir;
  const Bytes twoSets = WithBlocks(3000, {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}});
  const Bytes plain = OrdinaryBytes(500);
  const auto twoPath = dir.Write("two.bin", twoSets);
  const auto plainPath = dir.Write("plain.bin", plain);
  // A quote, a backslash and a byte that is not UTF-8 in the name.
  const auto oddPath = dir.Write("odd\"\\\xff.bin", twoSets);
  const std::string missing = (dir.Path() / "missing.bin").string();

  const CliRun run =
      RunCli({"scan", "--json", twoPath.string(), plainPath.string(), missing, oddPath.string()});
  EXPECT_EQ(run.exitStatus, 2);
  ASSERT_EQ(SearchBytes(twoSets)->count, 2);

  const std::string d = dir.Path().string();
  const std::string expected = ExpectedDigest(Quoted(d + "/two.bin"), twoSets) +
                               ExpectedDigest(Quoted(d + "/plain.bin"), plain) + Quoted(missing) +
                               " error\n" +
                               ExpectedDigest(Quoted(d + "/odd\\\"\\\\\\ufffd.bin"), twoSets);
  EXPECT_EQ(DigestOf(run.out, dir), expected);
}

#endif

TEST(CliScanReport, ExampleScanMatchesExpectedText) {
  const CliRun run = RunCli({"scan", "examples/example.bin"}, InDirectory(SourceDir()));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");  // no progress when stderr is not a terminal
  const Bytes expected = ReadBytes(SourceDir() / "examples" / "example.scan.txt");
  EXPECT_EQ(run.out, std::string(expected.begin(), expected.end()));
}

// Packed, any bytes pass the tests, so the packed layouts list from a higher
// index unless --min-score lowers it: the example's sets still rank 1 to 4,
// random bytes list nothing.
TEST(CliScanReport, PackedLayoutsListFromTheirOwnThreshold) {
  TempDir dir;
  Bytes random(4000);
  std::mt19937 generator(21);
  for (auto& byte : random) byte = static_cast<std::uint8_t>(generator());
  const std::string randomPath = dir.Write("random.bin", random).string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string out;  // standard output, all of it for a table, else its first line
  };
  const std::string packedRanks =
      "\t1\t1173\t0x495\t732\n"
      "\t2\t512\t0x200\t640\n"
      "\t3\t2330\t0x91A\t640\n"
      "\t4\t1792\t0x700\t596\n";
  const auto table = [&](const std::string& name) {
    std::string lines;
    std::istringstream ranks(packedRanks);
    std::string line;
    while (std::getline(ranks, line)) lines += name + line + "\n";
    return lines;
  };
  const Case cases[] = {
      {"the example, packed-hi",
       {"scan", "--table", "--layout", "packed-hi", "examples/example-packed-hi.bin"},
       0,
       table("examples/example-packed-hi.bin")},
      {"the example, packed-lo",
       {"scan", "--table", "--layout=packed-lo", "examples/example-packed-lo.bin"},
       0,
       table("examples/example-packed-lo.bin")},
      {"random bytes, packed-hi",
       {"scan", "--layout", "packed-hi", randomPath},
       1,
       randomPath + ": 4000 bytes, 0 candidates (distinct, packed-hi: 3873 accepted, 30 kept, 30 "
                    "under --min-index 400)\n"},
      {"random bytes, packed-lo, from index 200",
       {"scan", "--layout", "packed-lo", "--min-score", "200", randomPath},
       0,
       randomPath + ": 4000 bytes, 30 candidates (distinct, packed-lo: 3873 accepted, 30 kept)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args, InDirectory(SourceDir()));
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_EQ(c.args[1] == "--table" ? run.out : run.out.substr(0, run.out.find('\n') + 1), c.out);
  }
}

TEST(CliScanReport, TextReportsEveryReadableFileInOrder) {
  TempDir dir;
  const Bytes twoSets = WithBlocks(3000, {{700, RotatedRamps(3)}, {1500, RotatedRamps(4)}});
  const auto twoPath = dir.Write("two.bin", twoSets).string();
  const auto plainPath = dir.Write("plain.bin", OrdinaryBytes(500)).string();
  const auto table = SearchBytes(twoSets);
  ASSERT_EQ(table->count, 2);
  const Candidate& best = table->entries[0];

  const CliRun run = RunCli({"scan", "-v", plainPath, "/nonexistent.bin", twoPath});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err.rfind("wavelode-cli: /nonexistent.bin: " + NoSuchFileText() +
                              "\nscanned 3 files: 1 with sets, 1 with errors; 3500 bytes in ",
                          0),
            0u)
      << run.err;

  std::ostringstream hex;
  hex << std::uppercase << std::hex << best.position;
  std::string expectedStart =
      plainPath + ": 500 bytes, 0 candidates (distinct: 0 accepted, 0 kept)\n\n" + twoPath +
      ": 3000 bytes, 2 candidates (distinct: 2 accepted, 2 kept)\n\nrank 1: offset " +
      std::to_string(best.position) + " (0x" + hex.str() + "), index " +
      std::to_string(best.score) + "\nNo.1: ";
  EXPECT_EQ(run.out.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(run.out.find("\nrank 2: offset "), std::string::npos);
  // Eight wave lines of 70 characters per candidate.
  std::size_t waveLines = 0;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("No.", 0) == 0) {
      ++waveLines;
      EXPECT_EQ(line.size(), 70u) << line;
    }
  }
  EXPECT_EQ(waveLines, 16u);
}

}  // namespace
}  // namespace wavelode::test
