// The options of export, show and listen as the parser reads them: values
// taken, and each refusal's exact text.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/commandline/CommandLine.h"
#include "tests/cli/CliFixtures.h"

namespace wavelode::test {
namespace {

// Checks the parser alone: argument lists go in through Parse, and the CliRequest that comes out
// is compared field by field. The first test covers accepted values and defaults, the second a
// table of refused lines with their messages. No command is run, so names such as f and x.wav need
// no file behind them.
CliRequest Parse(const std::vector<std::string>& args) {
  return ParseCommandLine(NativeArgs(args));
}

TEST(CliOptions, ReadsOffsetsNotesSecondsAndFormats) {
  // 0x7FFFFFFF is 2^31 - 1, the highest offset under 2 GiB; the next test refuses 2147483648, one
  // more. The line also mixes the two ways to give a value, as the next argument and after an
  // equals sign.
  const CliRequest hex =
      Parse({"export", "f", "--offset", "0x7FFFFFFF", "-o", "x", "--format=wav2048"});
  // If the parser refuses the line, the command does not match and its own error is printed, which
  // says more than the failed checks that would follow.
  ASSERT_EQ(hex.command, "export") << hex.error;
  // Must be an ASSERT: the next line dereferences the optional.
  ASSERT_TRUE(hex.offset.has_value());
  EXPECT_EQ(*hex.offset, 2147483647);
  EXPECT_EQ(hex.format, "wav2048");

  const CliRequest listen =
      Parse({"listen", "f", "-o", "x.wav", "--note", "C#3", "--seconds=0.25"});
  ASSERT_EQ(listen.command, "listen") << listen.error;
  // A missing offset stays empty instead of becoming 0, because 0 would name the block at the
  // file's start.
  EXPECT_FALSE(listen.offset.has_value());
  // C#3 is 20 semitones under A4: 440 * 2^(-20/12) = 138.5913.
  EXPECT_NEAR(listen.frequency, 138.5913, 1e-4);
  EXPECT_DOUBLE_EQ(listen.seconds, 0.25);

  // Without the options listen plays A4 for one second per wave.
  const CliRequest defaults = Parse({"listen", "f", "-o", "x.wav"});
  EXPECT_DOUBLE_EQ(defaults.frequency, 440.0);
  EXPECT_DOUBLE_EQ(defaults.seconds, 1.0);
  EXPECT_EQ(Parse({"show", "f", "--offset", "010"}).offset,
            std::optional<std::int64_t>(10));  // decimal, not octal
  // A point may start or end the seconds.
  EXPECT_DOUBLE_EQ(Parse({"listen", "f", "-o", "x.wav", "--seconds", ".5"}).seconds, 0.5);
  // 60 itself is accepted: the upper limit is inclusive, while the lower one, 0, is refused below.
  EXPECT_DOUBLE_EQ(Parse({"listen", "f", "-o", "x.wav", "--seconds", "60."}).seconds, 60.0);
}

// G6 is about 1568 Hz, over the limit of 44100 / 32 = 1378 Hz, where each of the 32 steps lasts
// one sample. 1e1 would be 10 seconds and in range, so its refusal comes from the way it is
// written. For the rank list 1,-2 the message quotes just the bad part.
TEST(CliOptions, RefusalsSayWhatWasWrong) {
  // The arguments leave out the program's name, and the messages have no wavelode-cli: prefix,
  // which belongs to what the program prints. Option errors name the option as typed, -o or --svg,
  // so a change of spelling in a case changes its message too.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"export", "f", "-r", "2", "--offset", "9", "-o", "x"},
       "--offset takes the block at that offset: it cannot be combined with --rank or --all"},
      {{"export", "f"}, "export needs --output FILE"},
      {{"show", "f", "g"}, "show needs exactly one file"},
      {{"show", "f", "--offset", "0x"},
       "invalid offset '0x': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"show", "f", "--offset", "2147483648"},
       "invalid offset '2147483648': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"show", "f", "--offset", "-1"},
       "invalid offset '-1': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"export", "f", "-o", "x", "-f", "WAV"},
       "unknown format 'WAV' (expected one of: fxb, dat, fuw, dmw, wt, wav, wav2048)"},
      {{"listen", "f", "-o", "x", "--note", "H4"},
       "invalid note 'H4': expected a name such as A4, C#3 or Eb5"},
      {{"listen", "f", "-o", "x", "--note", "A"},
       "invalid note 'A': expected a name such as A4, C#3 or Eb5"},
      {{"listen", "f", "-o", "x", "--note", "G6"},
       "note 'G6' is too high: a 32-step wave plays at most 1378 Hz at 44.1 kHz"},
      {{"listen", "f", "-o", "x", "--seconds", "0"},
       "invalid length '0': expected seconds per wave, more than 0 and at most 60"},
      {{"listen", "f", "-o", "x", "--seconds", "1e3"},
       "invalid length '1e3': expected seconds per wave, more than 0 and at most 60"},
      // The number readers take digits alone: no sign, word or exponent
      // that a library conversion would also read.
      {{"listen", "f", "-o", "x", "--seconds", "1e1"},
       "invalid length '1e1': expected seconds per wave, more than 0 and at most 60"},
      {{"listen", "f", "-o", "x", "--seconds", "nan"},
       "invalid length 'nan': expected seconds per wave, more than 0 and at most 60"},
      {{"listen", "f", "-o", "x", "--seconds", "inf"},
       "invalid length 'inf': expected seconds per wave, more than 0 and at most 60"},
      {{"listen", "f", "-o", "x", "--seconds", "+1"},
       "invalid length '+1': expected seconds per wave, more than 0 and at most 60"},
      {{"listen", "f", "-o", "x", "--seconds", "."},
       "invalid length '.': expected seconds per wave, more than 0 and at most 60"},
      {{"listen", "f", "-o", "x", "--seconds", "1.2.3"},
       "invalid length '1.2.3': expected seconds per wave, more than 0 and at most 60"},
      {{"show", "f", "--offset", "0x-1"},
       "invalid offset '0x-1': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"show", "f", "--offset", "+5"},
       "invalid offset '+5': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"scan", "f", "--limit", "+5"},
       "invalid limit '+5': expected a whole number (0 lists every set)"},
      {{"save", "f", "-d", "o", "--rank", "1,-2"},
       "invalid rank '-2': expected a whole number from 1"},
      {{"save", "f", "-o", "x", "--svg", "s"}, "option --svg belongs to scan and show, not save"},
      {{"save", "f", "-o", "x", "--html", "p"}, "option --html belongs to scan, not save"},
      {{"scan", "f", "--html", ""}, "the page's file name is empty"},
      {{"show", "f", "-o", "x"}, "option -o belongs to save, export and listen, not show"},
      {{"scan", "f", "--note", "A4"}, "option --note belongs to listen, not scan"},
      {{"listen", "f", "-o", "x", "--json"}, "option --json belongs to scan, not listen"},
      {{"play", "f"},
       "unknown command 'play' (expected scan, save, export, show, listen, repair or help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const CliRequest request = Parse(c.args);
    // Both are checked because the caller acts on the action: a message on a request that is not a
    // usage error would be a different result.
    EXPECT_EQ(request.action, CliAction::kUsageError);
    EXPECT_EQ(request.error, c.error);
  }
}

}  // namespace
}  // namespace wavelode::test
