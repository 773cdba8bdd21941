// wavelode-cli over archives, as users run it: the example found inside each
// kind of archive at the right member and offset, members named in JSON, a
// member whose name has a colon reached by save, export and show, a
// decompression bomb refused (nested ones against the named archive's
// budget), damage reported with the scan going on, --raw equal to the plain
// search of the same bytes, a file that only looks compressed searched as it
// is, no outside program started whatever the input, a compressed stream
// searched whatever it holds, names as stored and repeated names reachable.
// Archives are made by the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/ArchiveFixtures.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/CliRunner.h"

namespace wavelode::test {
namespace {

// Runs the command-line program on archives built for each test and compares exit status, output
// and messages with exact text. The common path is to build bytes with MakeArchive, write them to
// a TempDir, run the program inside that folder so that names print as relative paths, and compare
// with ExampleTable. That table rests on the four known sets of the example file, moved by the
// number of bytes put before it or cut from it. Status 2 goes with any reported error, even when
// sets were listed.
Bytes Example() {
  return ReadBytes(SourceDir() / "examples" / "example.bin");
}

// The --table lines of the example's four sets under `name`, `shift` bytes
// further on than in the example itself.
std::string ExampleTable(const std::string& name, std::ptrdiff_t shift = 0) {
  // In the order the program ranks them: higher score first, and of the two sets at 640 the one at
  // the lower offset first.
  const struct {
    std::size_t offset;
    const char* score;
  } sets[] = {{2345, "732"}, {1024, "640"}, {4660, "640"}, {3584, "596"}};
  std::string table;
  for (std::size_t i = 0; i < 4; ++i) {
    // A negative shift wraps when converted, and the unsigned sum wraps back: 2345 with -100 gives
    // 2245. The shift must not take an offset below zero.
    const std::size_t offset = sets[i].offset + static_cast<std::size_t>(shift);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%zX", offset);
    table += name + "\t" + std::to_string(i + 1) + "\t" + std::to_string(offset) + "\t" + hex +
             "\t" + sets[i].score + "\n";
  }
  return table;
}

// Where a stored zip's first member's data starts: after the 30-byte local
// header, the name and the extra fields, whose lengths it gives at 26 and 28.
std::size_t FirstMemberData(const Bytes& zip) {
  // Both lengths are stored low byte first. The brackets are needed because + binds tighter than
  // |.
  return 30 + (zip[26] | zip[27] << 8) + (zip[28] | zip[29] << 8);
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t size) {
  // The range must lie within bytes, as nothing here checks it.
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

bool StartsWith(const std::string& text, const std::string& start) {
  // Searching backwards from position 0 can match only at position 0, so the rest of a long output
  // is not scanned. An empty start matches any text, which is why some tests check for empty
  // output separately.
  return text.rfind(start, 0) == 0;
}

Bytes Joined(Bytes bytes, const Bytes& more) {
  // The first argument is a copy, so a caller's array stays as it was and can be joined again.
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// wavelode-cli run through env, with `settings` (NAME=value) in its environment.
CliRun RunCliWith(const std::vector<std::string>& settings, const std::vector<std::string>& args,
                  const std::filesystem::path& directory) {
  // The order matters to env: it takes NAME=value words up to the first word without an equals
  // sign, which is the program, and passes on the rest as arguments. The remaining environment is
  // inherited.
  std::vector<std::string> all = settings;
  all.push_back(WAVELODE_CLI_PATH);
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("env", all, InDirectory(directory));
}

// Runs a Python script in `directory` that writes fixtures there.
void MakeWithPython(const std::filesystem::path& directory, const std::string& script) {
  const CliRun made = RunProgram("python3", {"-c", script}, InDirectory(directory));
  // The script's error text is shown on failure, since a fixture that was not written would
  // otherwise show up only as a puzzling scan error.
  ASSERT_EQ(made.exitStatus, 0) << made.err;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  // An empty or unopened file gives an empty string, so the caller's comparison is what fails.
  text << file.rdbuf();
  return text.str();
}

// The first `count` lines of `table`.
std::string FirstLines(const std::string& table, std::size_t count) {
  std::size_t end = 0;
  // Each step moves past one newline. The table must have at least count lines: a failed find
  // gives npos, and adding 1 wraps round to the start.
  for (std::size_t i = 0; i < count; ++i) end = table.find('\n', end) + 1;
  return table.substr(0, end);
}

// `err` with the summary's seconds written "N", so it can be compared whole.
std::string WithoutSeconds(const std::string& err) {
  // The pattern is tied to the end of the text, so only a closing summary changes. Text without
  // one comes back as it is, which lets one comparison serve cases with and without a summary.
  return std::regex_replace(err, std::regex(" in [0-9.]+ s\n$"), " in N s\n");
}

// A gzip stream of `bytes` whose header stores the original name `name`.
Bytes GzipNamed(const Bytes& bytes, const std::string& name) {
  Bytes gzip = MakeArchive(ArchiveFormat::kGzip, {{"data", bytes}});
  gzip[3] |= 0x08;  // FNAME: a NUL-terminated name follows the 10-byte header
  // One element of value 0: the NUL that ends the name.
  const Bytes stored = Joined(TextBytes(name), Bytes(1, 0));
  // The checksum and length at the end of a gzip stream cover the uncompressed data only, so they
  // stay right when the header grows.
  gzip.insert(gzip.begin() + 10, stored.begin(), stored.end());
  return gzip;
}

// Covers one level of nesting in several formats, two levels, and three, where the program stops
// opening archives and searches the innermost zip's own bytes.
TEST(CliArchive, FindsTheExampleAtItsMemberAndOffsetInEachKindOfArchive) {
  const Bytes example = Example();
  // With the example's 6144 bytes these 300 make the 6444 in the expected summary.
  const Bytes text(300, 'x');
  // Stored, not deflated, so that the example's bytes stand unchanged inside this zip and its sets
  // can be found when the zip is searched as plain bytes. They then lie FirstMemberData(innermost)
  // bytes further on.
  const Bytes innermost = MakeArchive(ArchiveFormat::kZipStored, {{"x.bin", example}});
  const Bytes middle = MakeArchive(ArchiveFormat::kZipStored, {{"inner.zip", innermost}});
  const struct {
    const char* name;
    std::string file;
    Bytes bytes;
    std::string out;
    std::string errStart;  // a note, or the summary when the archive holds several files
  } cases[] = {
      {"zip, deflated", "roms.zip",
       MakeArchive(ArchiveFormat::kZipDeflate, {{"notes.txt", text}, {"sound/prom.bin", example}}),
       ExampleTable("roms.zip:sound/prom.bin"), "scanned 2 files: 1 with sets; 6444 bytes in "},
      {"tar.gz", "set.tar.gz", MakeArchive(ArchiveFormat::kTarGz, {{"a/example.bin", example}}),
       ExampleTable("set.tar.gz:a/example.bin"), ""},
      {"7z", "set.7z", MakeArchive(ArchiveFormat::kSevenZip, {{"example.bin", example}}),
       ExampleTable("set.7z:example.bin"), ""},
      {"gzip", "example.bin.gz", MakeArchive(ArchiveFormat::kGzip, {{"data", example}}),
       ExampleTable("example.bin.gz:example.bin"), ""},
      {"zip inside a zip", "outer.zip",
       MakeArchive(
           ArchiveFormat::kZipStored,
           {{"inner.zip", MakeArchive(ArchiveFormat::kZipDeflate, {{"in/x.bin", example}})}}),
       ExampleTable("outer.zip:inner.zip:in/x.bin"), ""},
      {"a zip three deep: the innermost searched as it is", "deep.zip",
       MakeArchive(ArchiveFormat::kZipStored, {{"mid.zip", middle}}),
       ExampleTable("deep.zip:mid.zip:inner.zip", FirstMemberData(innermost)),
       "wavelode-cli: note: deep.zip:mid.zip:inner.zip: an archive this deep is searched as it "
       "is\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write(c.file, c.bytes);
    const CliRun run = RunCli({"scan", "--table", c.file}, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.out);
    // An empty expected start would match any message, so these cases demand that nothing was
    // printed. The others compare only the start because the summary ends with a running time.
    if (c.errStart.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(StartsWith(run.err, c.errStart)) << run.err;
    }
  }
}

TEST(CliArchive, JsonNamesTheArchiveAndTheMember) {
  TempDir dir;
  const Bytes example = Example();
  dir.Write("roms.zip", MakeArchive(ArchiveFormat::kZipDeflate,
                                    {{"sound/prom.bin", example}, {"a:b.bin", example}}));
  const CliRun run = RunCli({"scan", "--json", "roms.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // The colon inside the member's name is escaped with a backslash to tell it from the one that
  // separates archive and member. JSON doubles that backslash and the C++ literal doubles it
  // again, hence four. The leading newline ties each match to the start of a line.
  for (const std::string& entry :
       {std::string("\n{\"file\":\"roms.zip:sound/prom.bin\",\"archive\":\"roms.zip\","
                    "\"member\":\"sound/prom.bin\",\"size\":6144,\"mode\":\"distinct\","),
        std::string("\n{\"file\":\"roms.zip:a\\\\:b.bin\",\"archive\":\"roms.zip\","
                    "\"member\":\"a\\\\:b.bin\",\"size\":6144,\"mode\":\"distinct\",")}) {
    EXPECT_NE(run.out.find(entry), std::string::npos) << entry << "\nin:\n" << run.out;
  }
}

TEST(CliArchive, MemberNamesAreShownTerminalSafe) {
  TempDir dir;
  // A name that would set the terminal's title and break the table's line.
  dir.Write("roms.zip",
            MakeArchive(ArchiveFormat::kZipDeflate, {{"\x1b]0;pwned\x07\n.bin", Example()}}));
  const CliRun run = RunCli({"scan", "--table", "roms.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 0);
  // The newline in the name comes out as a backslash and n, so each set still takes exactly one
  // line of the table.
  EXPECT_EQ(run.out, ExampleTable("roms.zip:\\x1B]0;pwned\\x07\\n.bin"));
}

// Arguments give the member as a\:b.bin, with the colon escaped as scan prints it. The file saved
// into a folder uses the real name, a:b.bin, followed by the offset in hex: 2345 is 0x929.
TEST(CliArchive, SaveExportAndShowReachAMemberWhoseNameHasAColon) {
  const Bytes example = Example();
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string outStart;
    std::string err;
    const char* written;      // a file the command must write, or nullptr
    std::size_t writtenFrom;  // the example's offset of its 256 bytes
  } cases[] = {
      {"show",
       {"show", "roms.zip:a\\:b.bin"},
       0,
       "rank 1 of roms.zip:a\\:b.bin (offset 2345 (0x929), index 732)\n",
       "",
       nullptr,
       0},
      {"save by rank",
       {"save", "roms.zip:a\\:b.bin", "--rank", "2", "-o", "out.dat"},
       0,
       "saved rank 2 of roms.zip:a\\:b.bin (offset 1024 (0x400), index 640) to out.dat as a raw "
       "dump, 256 bytes\n",
       "",
       "out.dat",
       1024},
      {"export by offset",
       {"export", "roms.zip:a\\:b.bin", "--offset", "0x1234", "-o", "set.dat"},
       0,
       "exported roms.zip:a\\:b.bin at offset 4660 (0x1234) (index 640) as ",
       "",
       "set.dat",
       4660},
      {"save into a folder, named after the member",
       {"save", "roms.zip:a\\:b.bin", "-d", "."},
       0,
       "saved rank 1 of roms.zip:a\\:b.bin",
       "",
       "a:b.bin-0x929.dat",
       2345},
      {"a member that is not there",
       {"show", "roms.zip:b.bin"},
       2,
       "",
       "wavelode-cli: roms.zip:b.bin: no such member in the archive\n",
       nullptr,
       0},
      {"the archive whole",
       {"show", "roms.zip"},
       2,
       "",
       "wavelode-cli: roms.zip: a zip archive: name one of its members as ARCHIVE:MEMBER (scan "
       "lists them), or give --raw to use its own bytes\n",
       nullptr,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("roms.zip", MakeArchive(ArchiveFormat::kZipDeflate, {{"a:b.bin", example}}));
    const CliRun run = RunCli(c.args, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    // For the two refused commands the expected start is empty and matches anything; the exit
    // status and the exact message decide those cases.
    EXPECT_TRUE(StartsWith(run.out, c.outStart)) << run.out;
    EXPECT_EQ(run.err, c.err);
    if (c.written) {
      // The written file must be the 256 bytes of the chosen set and nothing more, compared with
      // the example itself and not with the archive.
      EXPECT_EQ(ReadBytes(dir.Path() / c.written), Slice(example, c.writtenFrom, 256));
    }
  }
}

// The refused member comes first, so the sets listed for after.bin show that the reader got past
// it to the next member.
TEST(CliArchive, ABombIsRefusedAndTheScanGoesOn) {
  TempDir dir;
  // 100 MiB of 0xFF pack to about 100 KiB: past the 64 MiB floor, far past
  // 100:1. (0xFF rather than zeros: the search passes over it fastest.)
  dir.Write("bomb.zip",
            MakeArchive(ArchiveFormat::kZipDeflate,
                        {{"blank.bin", Bytes(100 << 20, 0xFF)}, {"after.bin", Example()}}));
  const CliRun run = RunCli({"scan", "--table", "bomb.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 2);
  // Nothing is listed for the refused member, and the summary counts only the 6144 bytes of
  // after.bin.
  EXPECT_EQ(run.out, ExampleTable("bomb.zip:after.bin"));
  EXPECT_TRUE(StartsWith(run.err,
                         "wavelode-cli: bomb.zip:blank.bin: refused as a decompression bomb: past "
                         "64 MiB it expands to more than 100 times its packed size; skipped\n"
                         "scanned 2 files: 1 with sets, 1 with errors; 6144 bytes in "))
      << run.err;
}

TEST(CliArchive, ADamagedMemberIsReportedAndTheScanGoesOn) {
  TempDir dir;
  const Bytes example = Example();
  Bytes zip =
      MakeArchive(ArchiveFormat::kZipDeflate, {{"broken.bin", example}, {"whole.bin", example}});
  const std::size_t data = FirstMemberData(zip);
  // Overwrites 100 bytes of the first member's deflated data, leaving its first 10 bytes and its
  // header alone. The zip can still be walked, and the damage shows only when that member is
  // unpacked. The cast keeps the low 8 bits of i * 7.
  for (std::size_t i = data + 10; i < data + 110; ++i) zip[i] = static_cast<std::uint8_t>(i * 7);
  dir.Write("damaged.zip", zip);
  dir.Write("plain.bin", example);
  const CliRun run =
      RunCli({"scan", "--table", "damaged.zip", "plain.bin"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 2);
  // The second member and the next file on the command line are both still searched. Their 2 x
  // 6144 bytes make the 12288 in the summary, so the broken member adds none.
  EXPECT_EQ(run.out, ExampleTable("damaged.zip:whole.bin") + ExampleTable("plain.bin"));
  EXPECT_TRUE(StartsWith(run.err,
                         "wavelode-cli: damaged.zip:broken.bin: ZIP decompression failed (-3)\n"
                         "scanned 3 files: 2 with sets, 1 with errors; 12288 bytes in "))
      << run.err;
}

TEST(CliArchive, RawSearchesTheArchivesOwnBytesAsAPlainFile) {
  TempDir dir;
  // Stored, so that the example's sets are present in the zip's own bytes and the raw search has
  // something to find.
  const Bytes zip = MakeArchive(ArchiveFormat::kZipStored, {{"example.bin", Example()}});
  dir.Write("stored.zip", zip);
  const CliRun raw = RunCli({"scan", "--raw", "stored.zip"}, InDirectory(dir.Path()));
  // Standard input is never opened as an archive: the plain search of the bytes.
  CliRunOptions piped = InDirectory(dir.Path());
  piped.stdinBytes.assign(zip.begin(), zip.end());
  const CliRun plain = RunCli({"scan", "-"}, piped);
  EXPECT_EQ(raw.exitStatus, 0);
  EXPECT_EQ(raw.err, "");
  const std::string stdinName = "(standard input): ";
  ASSERT_TRUE(StartsWith(plain.out, stdinName)) << plain.out;
  // The two reports may differ only in the name they start with, so one name is exchanged for the
  // other before the whole text is compared.
  EXPECT_EQ(raw.out, "stored.zip: " + plain.out.substr(stdinName.size()));
  // Guards against both searches agreeing because both found nothing.
  EXPECT_NE(raw.out.find(" 4 candidates "), std::string::npos) << raw.out;
  // The stored member sits after its header, so its sets are further on.
  EXPECT_EQ(RunCli({"scan", "--table", "stored.zip"}, InDirectory(dir.Path())).out,
            ExampleTable("stored.zip:example.bin"));
}

TEST(CliArchive, AFileThatOnlyLooksCompressedIsSearchedAsItIs) {
  TempDir dir;
  // The third byte would have to be 8, the deflate method, for a gzip header. These three bytes
  // move every set by 3, so 2345 becomes 2348, or 0x92C.
  Bytes bytes = {0x1F, 0x8B, 0x00};  // gzip's magic, then no valid header
  const Bytes example = Example();
  bytes.insert(bytes.end(), example.begin(), example.end());
  dir.Write("fake.gz", bytes);
  const CliRun run = RunCli({"scan", "--table", "fake.gz"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out,
            "fake.gz\t1\t2348\t0x92C\t732\nfake.gz\t2\t1027\t0x403\t640\n"
            "fake.gz\t3\t4663\t0x1237\t640\nfake.gz\t4\t3587\t0xE03\t596\n");
  // The fallback is a note and not an error: the exit status stays 0 although this text is on the
  // error stream.
  EXPECT_EQ(run.err,
            "wavelode-cli: note: fake.gz: a gzip file, but not readable as one (its compressed "
            "data is not valid): searching its own bytes\n");
}

TEST(CliArchive, NoInputStartsAnotherProgram) {
  using namespace std::string_literals;
  const Bytes example = Example();
  // Stand-ins for the programs libarchive would run for these magic numbers;
  // each leaves a mark when started.
  const std::vector<std::string> programs = {"lrzip", "lzop", "grzip", "uudecode", "gzip",
                                             "bzip2", "xz",   "zstd",  "lz4"};
  const struct {
    const char* name;
    std::string magic;
  } cases[] = {
      {"lrzip", "LRZI\x00\x06"s},
      {"lzop", "\x89LZO\x00\r\n\x1A\n"s},
      {"grzip", "GRZipII\x00\x02\x04:)"s},
      {"uuencoded", "begin 644 x.bin\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "bin");
    for (const std::string& program : programs) {
      // The mark is an absolute path, so it lands in this case's folder whatever directory the
      // script is started in.
      dir.Write("bin/" + program,
                TextBytes("#!/bin/sh\ntouch '" + (dir.Path() / "started").string() + "'\n"));
      std::filesystem::permissions(dir.Path() / "bin" / program, std::filesystem::perms::owner_all);
    }
    // The magic number is inside a gzip stream, so it is met only after one layer has been
    // decoded, as the start of the content.
    dir.Write("x.gz",
              MakeArchive(ArchiveFormat::kGzip, {{"data", Joined(TextBytes(c.magic), example)}}));
    const std::string path = (dir.Path() / "bin").string() + ":" + std::getenv("PATH");
    const CliRun run = RunCliWith({"PATH=" + path}, {"scan", "--table", "x.gz"}, dir.Path());
    EXPECT_EQ(run.exitStatus, 0);
    // The magic bytes are searched as part of the data, so the sets move by their number: 6 for
    // the lrzip case, making 2345 into 2351.
    EXPECT_EQ(run.out, ExampleTable("x.gz:x", c.magic.size()));
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "started"));

    // Without the tracer the second check cannot be made. That counts as a failure and not a skip,
    // and the loop goes on so that the remaining cases still get the first check.
    if (RunProgram("strace", {"-V"}).exitStatus != 0) {
      ADD_FAILURE() << "strace is not installed";
      continue;
    }
    // Every program started, traced: wavelode-cli itself and nothing else.
    const CliRun traced = RunProgram(
        "env",
        {"ASAN_OPTIONS=detect_leaks=0", "PATH=" + path, "strace", "-f", "-qq", "-e", "trace=execve",
         "-e", "signal=none", "-o", "trace.txt", WAVELODE_CLI_PATH, "scan", "--table", "x.gz"},
        InDirectory(dir.Path()));
    // Leak detection is switched off for the traced run because LeakSanitizer does not work under
    // ptrace, which strace relies on. Output is compared with the untraced run, to show that
    // tracing changed nothing.
    EXPECT_EQ(traced.exitStatus, 0) << traced.err;
    EXPECT_EQ(traced.out, run.out);
    std::istringstream trace(ReadText(dir.Path() / "trace.txt"));
    std::vector<std::string> started;
    for (std::string line; std::getline(trace, line);) {
      const std::size_t call = line.find("execve(\"");
      // Keeps the text from the call's name to the quote that closes the path and drops arguments
      // and result. The 8 is the length of execve with its bracket and opening quote, so the
      // search begins inside the path.
      if (call != std::string::npos)
        started.push_back(line.substr(call, line.find('"', call + 8) - call + 1));
    }
    // The trace follows child processes as well, so exactly one entry means that neither the
    // command nor a child of it started a program.
    EXPECT_EQ(started, std::vector<std::string>{"execve(\"" WAVELODE_CLI_PATH "\""});
  }
}

TEST(CliArchive, ACompressedStreamIsSearchedWhateverItHolds) {
  // A dump that starts with zero padding: libarchive alone takes 512 zero
  // bytes for the end of an empty tar.
  const Bytes padded = Joined(Bytes(512, 0), Example());
  // These 10240 zeros are 20 tar blocks of 512, the usual size of a whole tar record, and so an
  // even better likeness of an empty tar than one block.
  const Bytes longPadding = Joined(Bytes(10240, 0), Example());
  const struct {
    const char* name;
    ArchiveFormat format;
    const char* file;
    Bytes content;
    std::size_t shift;
  } streams[] = {
      {"gzip", ArchiveFormat::kGzip, "z.bin.gz", padded, 512},
      {"bzip2", ArchiveFormat::kBzip2, "z.bin.bz2", padded, 512},
      {"xz", ArchiveFormat::kXz, "z.bin.xz", padded, 512},
      {"zstd", ArchiveFormat::kZstd, "z.bin.zst", padded, 512},
      {"gzip, 10 KiB of zeros first", ArchiveFormat::kGzip, "z.bin.gz", longPadding, 10240},
  };
  for (const auto& c : streams) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The entry name "data" is only a label for the writer. The name expected in the output,
    // z.bin, comes from the stream's file name without its last ending.
    const Bytes stream = MakeArchive(c.format, {{"data", c.content}});
    dir.Write(c.file, stream);
    // The same stream as a member of a zip takes a second route through the program. The plain
    // member after it shows that the zip is read on once the stream is done.
    dir.Write("z.zip", MakeArchive(ArchiveFormat::kZipDeflate,
                                   {{c.file, stream}, {"after.bin", Example()}}));
    const CliRun alone = RunCli({"scan", "--table", c.file}, InDirectory(dir.Path()));
    EXPECT_EQ(alone.exitStatus, 0);
    EXPECT_EQ(alone.out, ExampleTable(std::string(c.file) + ":z.bin", c.shift));
    EXPECT_EQ(alone.err, "");
    const CliRun inZip = RunCli({"scan", "--table", "z.zip"}, InDirectory(dir.Path()));
    EXPECT_EQ(inZip.exitStatus, 0);
    // The stream's name appears between the zip's and the content's, and the shift is the same as
    // for the stream alone, since offsets count within the decoded content.
    EXPECT_EQ(inZip.out, ExampleTable("z.zip:" + std::string(c.file) + ":z.bin", c.shift) +
                             ExampleTable("z.zip:after.bin"));
    EXPECT_TRUE(StartsWith(inZip.err, "scanned 2 files: 2 with sets; ")) << inZip.err;
  }
}

// Three sources of the name are covered: the header's name without its folder, the file's name
// without .gz when the header has none, and a Latin-1 name that must come out as UTF-8.
TEST(CliArchive, AGzipMemberTakesTheNameItsHeaderStores) {
  TempDir dir;
  dir.Write("single.gz", GzipNamed(Example(), "sound/orig.rom"));
  dir.Write("plain.gz", MakeArchive(ArchiveFormat::kGzip, {{"data", Example()}}));
  // Byte E9 is é in Latin-1 and becomes C3 A9 in the output. The stored name replaces the a that
  // a.gz alone would give.
  dir.Write("in.zip", MakeArchive(ArchiveFormat::kZipStored,
                                  {{"a.gz", GzipNamed(Example(), "caf\xE9.rom")}}));
  const struct {
    const char* file;
    std::string out;
  } cases[] = {
      {"single.gz", ExampleTable("single.gz:orig.rom")},
      {"plain.gz", ExampleTable("plain.gz:plain")},
      {"in.zip", ExampleTable("in.zip:a.gz:caf\xC3\xA9.rom")},  // Latin-1 in the header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CliRun run = RunCli({"scan", "--table", c.file}, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // The name that scan lists must also work as an argument, and the saved file is named after it
  // and not after single.gz.
  const CliRun saved = RunCli({"save", "single.gz:orig.rom", "-d", "."}, InDirectory(dir.Path()));
  EXPECT_EQ(saved.exitStatus, 0) << saved.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "orig.rom-0x929.dat"), Slice(Example(), 2345, 256));
}

TEST(CliArchive, ANestedBombCountsAgainstTheNamedArchive) {
  TempDir dir;
  // Each inner zip holds 2 x 40 MiB of 0xFF (under the member floor each);
  // the outer zip packs two of them into a few KiB. Counted against the
  // named file, each inner zip passes 64 MiB at far beyond 100:1.
  const Bytes blank(40 << 20, 0xFF);
  // The first member brings the count to 40 MiB, below the 64 MiB floor; the second would take it
  // to 80 MiB, so the refusal is expected at m2.bin.
  const Bytes inner =
      MakeArchive(ArchiveFormat::kZipDeflate, {{"m1.bin", blank}, {"m2.bin", blank}});
  const Bytes outer =
      MakeArchive(ArchiveFormat::kZipDeflate,
                  {{"inner1.zip", inner}, {"inner2.zip", inner}, {"after.bin", Example()}});
  // Makes sure the fixture is a bomb at all: 100 times 64 KiB is 6.25 MiB, far less than the 80
  // MiB in either inner zip.
  ASSERT_LT(outer.size(), 64u * 1024);
  dir.Write("nest.zip", outer);
  const CliRun run = RunCli({"scan", "--table", "nest.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, ExampleTable("nest.zip:after.bin"));
  // Each inner zip gets its own refusal, and after.bin is still searched. The five files are two
  // members in each inner zip and after.bin.
  EXPECT_TRUE(StartsWith(
      run.err,
      "wavelode-cli: nest.zip:inner1.zip:m2.bin: refused as a decompression bomb: past 64 MiB "
      "inner1.zip with all it holds expands to more than 100 times its packed size; the rest of "
      "it is skipped\n"
      "wavelode-cli: nest.zip:inner2.zip:m2.bin: refused as a decompression bomb: past 64 MiB "
      "inner2.zip with all it holds expands to more than 100 times its packed size; the rest of "
      "it is skipped\n"
      "scanned 5 files: 1 with sets, 2 with errors; "))
      << run.err;
}

TEST(CliArchive, NamesComeThroughAsStoredWhateverTheLocale) {
  TempDir dir;
  // The script reads the example from this file, so it has to be written first.
  dir.Write("example.bin", Example());
  // zipfile sets the UTF-8 flag on names that are not ASCII; the code page
  // 437 zip is written with an ASCII name of the same length, then patched.
  MakeWithPython(dir.Path(), R"(
import io, tarfile, zipfile
ex = open('example.bin', 'rb').read()
with zipfile.ZipFile('utf8.zip', 'w') as z:
    z.writestr('\u00e9.bin', ex)
    z.writestr('\u65e5\u672c.bin', ex[100:])
with zipfile.ZipFile('cp437.zip', 'w') as z:
    z.writestr('cafX.bin', ex)
data = open('cp437.zip', 'rb').read().replace(b'cafX.bin', b'caf\x82.bin')
open('cp437.zip', 'wb').write(data)
with tarfile.open('pax.tar', 'w', format=tarfile.PAX_FORMAT) as t:
    info = tarfile.TarInfo('\u65e5\u672c/\u00e9.bin')
    info.size = len(ex)
    t.addfile(info, io.BytesIO(ex))
)");
  // The second member of utf8.zip lacks the example's first 100 bytes, so its table is shifted by
  // -100 and cannot be mistaken for the first one's. In code page 437 the byte 82 is é, hence the
  // same UTF-8 bytes as in the first zip.
  const struct {
    const char* file;
    std::string out;
  } cases[] = {
      {"utf8.zip", ExampleTable("utf8.zip:\xC3\xA9.bin") +
                       ExampleTable("utf8.zip:\xE6\x97\xA5\xE6\x9C\xAC.bin", -100)},
      {"cp437.zip", ExampleTable("cp437.zip:caf\xC3\xA9.bin")},
      {"pax.tar", ExampleTable("pax.tar:\xE6\x97\xA5\xE6\x9C\xAC/\xC3\xA9.bin")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // In the C locale a name converted through the locale's character set could not hold these
    // characters, so the expected output holds only if names do not depend on it.
    const CliRun run = RunCliWith({"LC_ALL=C"}, {"scan", "--table", c.file}, dir.Path());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.out);
  }
  const CliRun saved =
      RunCliWith({"LC_ALL=C"}, {"save", "utf8.zip:\xC3\xA9.bin", "-d", "."}, dir.Path());
  EXPECT_EQ(saved.exitStatus, 0) << saved.err;
  // The file on disk must have the same UTF-8 bytes in its name as the argument had.
  EXPECT_EQ(ReadBytes(dir.Path() / "\xC3\xA9.bin-0x929.dat"), Slice(Example(), 2345, 256));
}

TEST(CliArchive, MembersOfTheSameNameCanEachBeNamed) {
  TempDir dir;
  const Bytes example = Example();
  // Each member is the example less its first bytes, so each lists its own offsets.
  auto from = [&](std::size_t skip) { return Slice(example, skip, example.size() - skip); };
  // Two pairs of equal names, and one member whose real name, b#2, looks just like the label given
  // to the second b. The different amounts cut from the front make every listing recognisable by
  // its offsets.
  dir.Write("dup.zip", MakeArchive(ArchiveFormat::kZipDeflate, {{"a.bin", example},
                                                                {"a.bin", from(100)},
                                                                {"b#2", from(200)},
                                                                {"b", from(300)},
                                                                {"b", from(400)}}));
  const CliRun scan = RunCli({"scan", "--table", "dup.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(scan.exitStatus, 0);
  // The second member of a name gets #2 after it. A # that belongs to the name is escaped, so b\#2
  // is the member called b#2, and b#2 is the second member called b.
  EXPECT_EQ(scan.out, ExampleTable("dup.zip:a.bin") + ExampleTable("dup.zip:a.bin#2", -100) +
                          ExampleTable("dup.zip:b\\#2", -200) + ExampleTable("dup.zip:b", -300) +
                          ExampleTable("dup.zip:b#2", -400));
  const struct {
    const char* member;
    std::string out;
  } cases[] = {
      {"dup.zip:a.bin", "rank 1 of dup.zip:a.bin (offset 2345 (0x929), index 732)\n"},
      {"dup.zip:a.bin#2", "rank 1 of dup.zip:a.bin#2 (offset 2245 (0x8C5), index 732)\n"},
      {"dup.zip:b\\#2", "rank 1 of dup.zip:b\\#2 (offset 2145 (0x861), index 732)\n"},
      {"dup.zip:b#2", "rank 1 of dup.zip:b#2 (offset 1945 (0x799), index 732)\n"},
  };
  // Each label printed by scan must lead back to its own member. The best set proves which one was
  // read: the second b lacks 400 bytes, so its offset is 2345 - 400 = 1945, or 0x799.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const CliRun run = RunCli({"show", c.member}, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(StartsWith(run.out, c.out)) << run.out;
  }
}

// Each case cuts or spoils an archive at a chosen place, then demands the sets that lie before the
// damage, the exact messages and status 2. Where the damage falls relative to the decoder's
// read-ahead decides which message comes and whether it names the member or the archive, so the
// sizes below are part of the test.
TEST(CliArchive, DamageIsAnErrorAndWhatCameBeforeItIsListed) {
  TempDir dir;
  const Bytes example = Example();
  // A gzip stream ends with a 4-byte checksum and a 4-byte length. Cutting 4 bytes removes just
  // the length, while cutting 9 removes both and the last byte of compressed data; the messages
  // differ, but all four sets are expected either way.
  const Bytes gzip = MakeArchive(ArchiveFormat::kGzip, {{"data", example}});
  // The sets past the first 64 KiB that libarchive decodes while opening the
  // stream, the damage well after them.
  const Bytes large = Joined(OrdinaryBytes(128 * 1024), Joined(example, OrdinaryBytes(192 * 1024)));
  const Bytes largeGzip = MakeArchive(ArchiveFormat::kGzip, {{"data", large}});
  // The sets in the last 64 KiB before the damage, which libarchive decodes
  // and drops.
  const Bytes late = Joined(OrdinaryBytes(200 * 1024), Joined(example, OrdinaryBytes(3000)));
  const Bytes lateGzip = MakeArchive(ArchiveFormat::kGzip, {{"data", late}});
  // The sets at the start of a member that the cut falls in.
  const Bytes tarGz =
      MakeArchive(ArchiveFormat::kTarGz,
                  {{"a.bin", Joined(example, OrdinaryBytes(100 * 1024))}, {"b.bin", example}});
  // Cut short by a few bytes, these break off in the one member's data.
  const Bytes exampleTarGz = MakeArchive(ArchiveFormat::kTarGz, {{"a.bin", example}});
  const Bytes exampleTarXz = MakeArchive(ArchiveFormat::kTarXz, {{"a.bin", example}});
  // The sets are in the first member and the cut falls near the end of the second, so the first
  // must be listed in full and only b.bin reported.
  const Bytes setsFirst = MakeArchive(ArchiveFormat::kTarGz,
                                      {{"a.bin", example}, {"b.bin", OrdinaryBytes(300 * 1024)}});
  // Less than libarchive decodes ahead while opening it.
  const Bytes smallTarGz =
      MakeArchive(ArchiveFormat::kTarGz, {{"a.bin", example}, {"b.bin", OrdinaryBytes(40 * 1024)}});
  const Bytes xz = MakeArchive(ArchiveFormat::kXz, {{"data", example}});
  const Bytes bzip2 = MakeArchive(ArchiveFormat::kBzip2, {{"data", example}});
  // A name longer than 1 MiB goes into a pax header that libarchive refuses,
  // and it cannot read on past that header: the member after it is lost.
  const Bytes bigPax = MakeArchive(
      ArchiveFormat::kTarGz,
      {{"first.bin", example}, {std::string(1100000, 'n'), example}, {"after.bin", example}});
  // Takes the number of bytes to keep, not the number to drop.
  auto cut = [](const Bytes& bytes, std::size_t keep) { return Slice(bytes, 0, keep); };
  // Messages are compared whole, so a second report of the same damage would fail the case. For
  // the gzip cut in half, the first two table lines are the sets at 2345 and 1024, which lie in
  // the front half of the 6144 bytes; those at 4660 and 3584 do not.
  const struct {
    const char* name;
    const char* file;
    Bytes bytes;
    std::string out;
    std::string err;
  } cases[] = {
      {"gzip less its length", "cut.gz", cut(gzip, gzip.size() - 4), ExampleTable("cut.gz:cut"),
       "wavelode-cli: cut.gz: damaged archive: the gzip data cannot be read to its end\n"},
      {"gzip less its check", "cut.gz", cut(gzip, gzip.size() - 9), ExampleTable("cut.gz:cut"),
       "wavelode-cli: cut.gz: damaged archive: truncated gzip input\n"},
      {"gzip cut in half: the sets in its first half", "cut.gz", cut(gzip, gzip.size() / 2),
       FirstLines(ExampleTable("cut.gz:cut"), 2),
       "wavelode-cli: cut.gz: damaged archive: truncated gzip input\n"},
      {"large gzip cut after the sets", "large.gz", cut(largeGzip, largeGzip.size() - 100),
       ExampleTable("large.gz:large", 128 * 1024),
       "wavelode-cli: large.gz:large: cannot read: truncated gzip input\n"},
      {"gzip cut just after the sets", "late.gz", cut(lateGzip, lateGzip.size() - 100),
       ExampleTable("late.gz:late", 200 * 1024),
       "wavelode-cli: late.gz:late: cannot read: truncated gzip input\n"},
      {"xz cut", "cut.xz", cut(xz, xz.size() - 20), ExampleTable("cut.xz:cut"),
       "wavelode-cli: cut.xz: damaged archive: Lzma library error:  No progress is possible\n"},
      // A bzip2 block decodes whole or not at all.
      {"bzip2 cut in its one block", "cut.bz2", cut(bzip2, bzip2.size() / 2), "",
       "wavelode-cli: cut.bz2: damaged archive: truncated bzip2 input\n"},
      {"tar.gz cut in its first member", "cut.tar.gz", cut(tarGz, tarGz.size() / 3),
       ExampleTable("cut.tar.gz:a.bin"),
       "wavelode-cli: cut.tar.gz:a.bin: cannot read: Truncated tar archive\n"
       "wavelode-cli: cut.tar.gz: damaged archive: truncated gzip input\n"},
      {"tar.gz less 10 bytes: cut in the padding after its member", "cut.tar.gz",
       cut(exampleTarGz, exampleTarGz.size() - 10), ExampleTable("cut.tar.gz:a.bin"),
       "wavelode-cli: cut.tar.gz: damaged archive: truncated gzip input\n"},
      {"tar.gz less 50 bytes: cut in its one small member", "cut.tar.gz",
       cut(exampleTarGz, exampleTarGz.size() - 50), ExampleTable("cut.tar.gz:a.bin"),
       "wavelode-cli: cut.tar.gz:a.bin: cannot read: Truncated tar archive\n"
       "wavelode-cli: cut.tar.gz: damaged archive: truncated gzip input\n"},
      {"tar.gz less 99 bytes: cut in its one small member", "cut.tar.gz",
       cut(exampleTarGz, exampleTarGz.size() - 99), ExampleTable("cut.tar.gz:a.bin"),
       "wavelode-cli: cut.tar.gz:a.bin: cannot read: Truncated tar archive\n"
       "wavelode-cli: cut.tar.gz: damaged archive: truncated gzip input\n"},
      {"tar.xz cut in its one small member", "cut.tar.xz",
       cut(exampleTarXz, exampleTarXz.size() - 200), ExampleTable("cut.tar.xz:a.bin"),
       "wavelode-cli: cut.tar.xz:a.bin: cannot read: Truncated tar archive\n"
       "wavelode-cli: cut.tar.xz: damaged archive: Lzma library error:  No progress is possible\n"},
      {"small tar.gz cut after its first member", "cut.tar.gz",
       cut(smallTarGz, smallTarGz.size() * 3 / 4), ExampleTable("cut.tar.gz:a.bin"),
       "wavelode-cli: cut.tar.gz:b.bin: cannot read: Truncated tar archive\n"
       "wavelode-cli: cut.tar.gz: damaged archive: truncated gzip input\n"
       "scanned 2 files: 1 with sets, 2 with errors; 6144 bytes in N s\n"},
      {"tar.gz with a pax header too large", "pax.tar.gz", bigPax,
       ExampleTable("pax.tar.gz:first.bin"),
       "wavelode-cli: pax.tar.gz: damaged archive: Special header too large\n"},
      {"tar.gz cut in its last member", "cut.tar.gz", cut(setsFirst, setsFirst.size() - 30),
       ExampleTable("cut.tar.gz:a.bin"),
       "wavelode-cli: cut.tar.gz:b.bin: cannot read: truncated gzip input\n"
       "scanned 2 files: 1 with sets, 1 with errors; 6144 bytes in N s\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, since several cases use the same file name.
    TempDir here;
    here.Write(c.file, c.bytes);
    const CliRun run = RunCli({"scan", "--table", c.file}, InDirectory(here.Path()));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, c.out);
    // The running time is the one part of the message that changes from run to run.
    EXPECT_EQ(WithoutSeconds(run.err), c.err);
  }
}

TEST(CliArchive, AMemberCutShortIsReportedWithTheBytesAndCountsOfWhatWasRead) {
  TempDir dir;
  const Bytes tarGz = MakeArchive(ArchiveFormat::kTarGz, {{"a.bin", Example()}});
  // The same cut as the 50-byte case in the previous test. It leaves 6115 of the member's 6144
  // bytes, and the last set ends at 4660 + 256 = 4916, so all four are still found.
  dir.Write("cut.tar.gz", Slice(tarGz, 0, tarGz.size() - 50));
  const std::string damage =
      "wavelode-cli: cut.tar.gz:a.bin: cannot read: Truncated tar archive\n"
      "wavelode-cli: cut.tar.gz: damaged archive: truncated gzip input\n";
  // Both forms must give the size that was read, 6115, and not the 6144 that the tar header
  // states. The JSON text includes the program's version string, so it has to change along with
  // that.
  const struct {
    const char* name;
    const char* option;
    std::string head;  // how the output starts
  } cases[] = {
      {"report", "--verbose",
       "cut.tar.gz:a.bin: 6115 bytes, 4 candidates (distinct: 4 accepted, 4 kept)\n"},
      {"json", "--json",
       "{\"version\":\"1.0.0.1\",\"files\":[\n{\"file\":\"cut.tar.gz:a.bin\",\"archive\":"
       "\"cut.tar.gz\",\"member\":\"a.bin\",\"size\":6115,\"mode\":\"distinct\",\"layout\":"
       "\"byte\",\"accepted\":4,\"kept\":4,\"belowMinScore\":0,\"cutByLimit\":0,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli({"scan", c.option, "cut.tar.gz"}, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(StartsWith(run.out, c.head)) << run.out.substr(0, 400);
    // Only the start is compared, because the verbose run may print more after the damage.
    EXPECT_TRUE(StartsWith(WithoutSeconds(run.err), damage)) << run.err;
  }
}

TEST(CliArchive, ASparseMembersHolesAreSearchedAsZeroBytes) {
  TempDir dir;
  const Bytes example = Example();
  // The hole's bytes are zero in the fixture as well, so the expected offsets are simply those of
  // the joined bytes.
  const Bytes hole(8192, 0);
  // The single stretch that covers the given bytes from offset 0. The casts give the pair the
  // exact 64-bit types that ArchiveEntry::stored holds.
  const auto whole = [](const Bytes& bytes) {
    return std::make_pair(std::int64_t{0}, static_cast<std::int64_t>(bytes.size()));
  };
  // The holes lie before, after and on both sides of the data. {8192, 6144} marks the example
  // behind a leading hole as the only stored stretch.
  dir.Write("sparse.tar.gz",
            MakeArchive(ArchiveFormat::kTarGz,
                        {{"lead.bin", Joined(hole, example), {{8192, 6144}}},
                         {"tail.bin", Joined(example, hole), {whole(example)}},
                         {"both.bin", Joined(hole, Joined(example, hole)), {{8192, 6144}}}}));
  const CliRun table = RunCli({"scan", "--table", "sparse.tar.gz"}, InDirectory(dir.Path()));
  EXPECT_EQ(table.exitStatus, 0) << table.err;
  // A leading hole must move the offsets by its full 8192 bytes, while a trailing one leaves them
  // alone.
  EXPECT_EQ(table.out, ExampleTable("sparse.tar.gz:lead.bin", 8192) +
                           ExampleTable("sparse.tar.gz:tail.bin") +
                           ExampleTable("sparse.tar.gz:both.bin", 8192));
  const CliRun report = RunCli({"scan", "sparse.tar.gz"}, InDirectory(dir.Path()));
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  // The table cannot show whether a trailing hole was read, so the sizes are checked as well: 8192
  // + 6144 = 14336 with one hole and 2 x 8192 + 6144 = 22528 with two.
  for (const char* line : {"sparse.tar.gz:lead.bin: 14336 bytes, 4 candidates",
                           "sparse.tar.gz:tail.bin: 14336 bytes, 4 candidates",
                           "sparse.tar.gz:both.bin: 22528 bytes, 4 candidates"}) {
    EXPECT_NE(report.out.find(line), std::string::npos) << line << "\n" << report.out;
  }
}

TEST(CliArchive, AfterADamagedMemberTheRestIsSearched) {
  TempDir dir;
  const Bytes example = Example();
  const Bytes gzip = MakeArchive(ArchiveFormat::kGzip, {{"data", example}});
  const Bytes bzip2 = MakeArchive(ArchiveFormat::kBzip2, {{"data", example}});
  // Stored, so the cut streams lie in the zip unchanged and the zip itself is sound. The damage is
  // met only when the streams inside are decoded.
  dir.Write("z.zip", MakeArchive(ArchiveFormat::kZipStored,
                                 {{"cut.bin.gz", Slice(gzip, 0, gzip.size() - 9)},
                                  {"cut.bin.bz2", Slice(bzip2, 0, bzip2.size() / 2)},
                                  {"after.bin", example}}));
  const CliRun run = RunCli({"scan", "--table", "z.zip"}, InDirectory(dir.Path()));
  EXPECT_EQ(run.exitStatus, 2);
  // The gzip stream lost just its end and still gives all its sets. The bzip2 stream is cut within
  // its one block and gives none, so the 12288 bytes are the gzip content and after.bin.
  EXPECT_EQ(run.out, ExampleTable("z.zip:cut.bin.gz:cut.bin") + ExampleTable("z.zip:after.bin"));
  EXPECT_EQ(WithoutSeconds(run.err),
            "wavelode-cli: z.zip:cut.bin.gz: damaged archive: truncated gzip input\n"
            "wavelode-cli: z.zip:cut.bin.bz2: damaged archive: truncated bzip2 input\n"
            "scanned 4 files: 2 with sets, 2 with errors; 12288 bytes in N s\n");
}

TEST(CliArchive, TheSetsBeforeTheDamageInAStreamsFirstKilobytesAreListed) {
  // The example's stream, then a second stream of the same kind cut in its
  // middle: libarchive meets the damage while it still decodes ahead, before
  // it hands out a byte, and keeps none of what it decoded.
  const Bytes example = Example();
  // The byte counts show how much of the second stream was recovered. Without it there are 2 x
  // 6144 = 12288 bytes, which is all that bzip2 gives; gzip's 22526 means 10238 more, about half
  // of the 20480 in the second stream.
  const struct {
    const char* name;
    ArchiveFormat format;
    const char* file;
    std::string damage;
    const char*
        bytes;  // searched in the zip: the cut stream's as far as it decodes, and the example
  } cases[] = {
      {"gzip", ArchiveFormat::kGzip, "cut.bin.gz", "truncated gzip input", "22526"},
      // A bzip2 block decodes whole or not at all: nothing of the second.
      {"bzip2", ArchiveFormat::kBzip2, "cut.bin.bz2", "truncated bzip2 input", "12288"},
      {"xz", ArchiveFormat::kXz, "cut.bin.xz", "Lzma library error:  No progress is possible",
       "22531"},
      {"zstd", ArchiveFormat::kZstd, "cut.bin.zst", "Truncated zstd input", "22523"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes second = MakeArchive(c.format, {{"data", OrdinaryBytes(20 * 1024)}});
    // Compressed streams set end to end decode as one, so the example comes first in the content
    // and keeps its own offsets, and the damage lies beyond it.
    const Bytes cut =
        Joined(MakeArchive(c.format, {{"data", example}}), Slice(second, 0, second.size() / 2));
    TempDir dir;
    dir.Write(c.file, cut);
    dir.Write("z.zip",
              MakeArchive(ArchiveFormat::kZipDeflate, {{c.file, cut}, {"after.bin", example}}));
    const std::string file = c.file;
    const CliRun alone = RunCli({"scan", "--table", file}, InDirectory(dir.Path()));
    EXPECT_EQ(alone.exitStatus, 2);
    // The program must list the sets although libarchive hands out nothing for this stream, and
    // the second stream's bytes must add no set.
    EXPECT_EQ(alone.out, ExampleTable(file + ":cut.bin"));
    EXPECT_EQ(alone.err, "wavelode-cli: " + file + ": damaged archive: " + c.damage + "\n");
    const CliRun inZip = RunCli({"scan", "--table", "z.zip"}, InDirectory(dir.Path()));
    EXPECT_EQ(inZip.exitStatus, 2);
    EXPECT_EQ(inZip.out,
              ExampleTable("z.zip:" + file + ":cut.bin") + ExampleTable("z.zip:after.bin"));
    // In the zip the damage counts as one error against the stream, and its sets are still
    // counted, so that file is among both the 2 with sets and the 1 with errors.
    EXPECT_EQ(WithoutSeconds(inZip.err),
              "wavelode-cli: z.zip:" + file + ": damaged archive: " + c.damage +
                  "\nscanned 3 files: 2 with sets, 1 with errors; " + c.bytes + " bytes in N s\n");
  }
}

TEST(CliArchive, SaveShortensANameTooLongForTheFileSystem) {
  TempDir dir;
  // With .bin the name has 252 bytes, which fits the usual limit of 255, so the source file can be
  // created. The 10 characters of -0x929.dat would make it 262.
  const std::string longName(248, 'n');
  dir.Write("long.zip",
            MakeArchive(ArchiveFormat::kZipStored, {{"d/" + longName + ".bin", Example()}}));
  dir.Write(longName + ".bin", Example());
  // The shortened name is exactly 255 long: 240 letters, ~.bin with 5 and -0x929.dat with 10. The
  // ending and the offset are kept, and the ~ marks where letters were dropped.
  const struct {
    const char* name;
    std::string source;
    std::string written;
  } cases[] = {
      {"a member", "long.zip:d/" + longName + ".bin", std::string(240, 'n') + "~.bin-0x929.dat"},
      {"a file", longName + ".bin", std::string(240, 'n') + "~.bin-0x929.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases write the same file name, so each gets an output folder of its own; otherwise the
    // second could find the first one's file.
    TempDir out;
    const CliRun run =
        RunCli({"save", c.source, "-d", out.Path().string()}, InDirectory(dir.Path()));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ReadBytes(out.Path() / c.written), Slice(Example(), 2345, 256));
    // The message must give the name that was really written, since the user cannot derive the
    // shortened one from the argument.
    EXPECT_TRUE(run.out.find("to " + (out.Path() / c.written).string() + " as a raw dump") !=
                std::string::npos)
        << run.out;
  }
}

}  // namespace
}  // namespace wavelode::test
