// Real time paid out in fixed game steps, with stalls capped.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <vector>

#include "app/platform/FrameClock.h"

namespace {

using arrowcubes::platform::FrameClock;

// Checks how the clock turns growing absolute times into whole game steps of a sixtieth of a
// second. The table test gives each row a new clock, starts it with one call, then compares the
// steps paid out frame by frame, so a part step carried from one frame shows up in a later one.
// The two tests below it look at a long run and at the time cut from a stall.
struct ClockRow {
  const char* what;
  std::vector<double> frames;  // real seconds between displayed frames
  std::vector<int> steps;      // steps due at each of them
};

void PrintTo(const ClockRow& r, std::ostream* os) { *os << r.what; }

class FrameClockSteps : public ::testing::TestWithParam<ClockRow> {};

TEST_P(FrameClockSteps, PaysOutWholeStepsOfRealTime) {
  const ClockRow& r = GetParam();
  FrameClock clock;
  double now = 100;
  EXPECT_EQ(clock.Advance(now), 0);  // the first call only starts the clock
  std::vector<int> got;
  for (double dt : r.frames) got.push_back(clock.Advance(now += dt));
  EXPECT_EQ(got, r.steps) << r.what;
}

const double k60 = 1.0 / 60, k120 = 1.0 / 120, k30 = 1.0 / 30;

// In the last row 2.5 steps of time pay out 2 and keep a half; the next half step completes one,
// and the last half pays 0. In the jitter row the first frame is 1 ms short of a step and must
// still pay one.
INSTANTIATE_TEST_SUITE_P(
    Rates, FrameClockSteps,
    ::testing::Values(ClockRow{"60 Hz display", {k60, k60, k60, k60}, {1, 1, 1, 1}},
                      ClockRow{"60 Hz display with jitter", {k60 - 0.001, k60 + 0.001, k60 - 0.0015}, {1, 1, 1}},
                      ClockRow{"120 Hz display", {k120, k120, k120, k120}, {0, 1, 0, 1}},
                      ClockRow{"30 Hz display", {k30, k30}, {2, 2}},
                      ClockRow{"a stall of a second is capped", {1.0, k60}, {FrameClock::kMaxSteps, 1}},
                      ClockRow{"the clock going back adds nothing", {k60, -5.0, k60}, {1, 0, 1}},
                      ClockRow{"a slow frame then fast ones", {2.5 * k60, k120, k120}, {2, 1, 0}}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(FrameClock, SixtyFramesOfASixtiethAreSixtySteps) {
  FrameClock clock;
  double now = 0;
  clock.Advance(now);
  int steps = 0;
  for (int i = 0; i < 600; ++i) steps += clock.Advance(now += 1.0 / 60);
  EXPECT_EQ(steps, 600);
  EXPECT_EQ(clock.droppedSeconds(), 0);
}

TEST(FrameClock, ADroppedStallIsCounted) {
  FrameClock clock;
  clock.Advance(0);
  EXPECT_EQ(clock.Advance(1.0), FrameClock::kMaxSteps);
  // A capped stall leaves no part step behind, so the next step is a full sixtieth away.
  EXPECT_NEAR(clock.droppedSeconds(), 1.0 - FrameClock::kMaxSteps / 60.0, 1e-9);
  EXPECT_NEAR(clock.TimeToNextStep(), 1.0 / 60, 1e-9);
}

}  // namespace
