// Enabling of the four navigation buttons, and the clamped steps.
#include "ui/NavigationButtons.h"

#include <gtest/gtest.h>

#include "ui/DisplayTexts.h"

namespace wavelode::test {
namespace {

// `current` counts from 0, so the last candidate is `count` - 1; `previous` and `next` say whether
// each button is enabled.
struct CandidateCase {
  const char* name;
  int current;
  int count;
  bool previous;
  bool next;
};

// Previous needs a candidate before the current one and next one after it. With a single
// candidate, index 0 is both first and last, so both are off.
TEST(CandidateButtonsFor, DisablesEachDirectionAtItsLimit) {
  const CandidateCase cases[] = {
      {"single candidate", 0, 1, false, false}, {"first of two", 0, 2, false, true},
      {"second of two", 1, 2, true, false},     {"first of five", 0, 5, false, true},
      {"middle of five", 2, 5, true, true},     {"last of five", 4, 5, true, false},
      {"last of 99", 98, 99, true, false},
  };
  for (const CandidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CandidateButtons buttons = CandidateButtonsFor(c.current, c.count);
    EXPECT_EQ(buttons.previous, c.previous);
    EXPECT_EQ(buttons.next, c.next);
  }
}

// Waves are numbered from 0 in the code, so wave one is 0 and wave eight is 7; 3 stands for the
// middle, where both directions work.
TEST(WaveButtonsFor, DisablesMinusAtWaveOneAndPlusAtWaveEight) {
  EXPECT_FALSE(WaveButtonsFor(0).minus);
  EXPECT_TRUE(WaveButtonsFor(0).plus);
  EXPECT_TRUE(WaveButtonsFor(3).minus);
  EXPECT_TRUE(WaveButtonsFor(3).plus);
  EXPECT_TRUE(WaveButtonsFor(7).minus);
  EXPECT_FALSE(WaveButtonsFor(7).plus);
}

TEST(StepCandidate, WalksFiveCandidatesAndStopsAtBothEnds) {
  int current = 0;
  EXPECT_EQ(StepCandidate(current, -1, 5), 0);  // previous at the first redraws it
  // The check above does not store its result, so the walk starts from 0, and four presses end at
  // 4, the last of five.
  for (int press = 0; press < 4; ++press) current = StepCandidate(current, +1, 5);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(CandidateText(current, 5), L"第5候補(全5)");
  EXPECT_FALSE(CandidateButtonsFor(current, 5).next);
  // The step stops by itself at the end and does not rely on the disabled button.
  EXPECT_EQ(StepCandidate(current, +1, 5), 4);
  EXPECT_EQ(StepCandidate(3, -1, 5), 2);
  // Limiting the index to count - 1 alone would give -1 here.
  EXPECT_EQ(StepCandidate(0, +1, 0), 0);  // an empty table never gives -1
}

TEST(StepWave, SevenPlusPressesReachWaveEight) {
  int wave = 0;
  for (int press = 0; press < 7; ++press) wave = StepWave(wave, +1);
  EXPECT_EQ(wave, 7);
  EXPECT_EQ(WaveNumberText(wave), L"No.8");
  EXPECT_FALSE(WaveButtonsFor(wave).plus);
  EXPECT_TRUE(WaveButtonsFor(wave).minus);
  // Both ends hold, 7 and 0, while a step from the middle, 5 to 4, shows that minus does move.
  EXPECT_EQ(StepWave(wave, +1), 7);
  EXPECT_EQ(StepWave(0, -1), 0);
  EXPECT_EQ(StepWave(5, -1), 4);
}

}  // namespace
}  // namespace wavelode::test
