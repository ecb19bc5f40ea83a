// Every shipped level can be won: each has a winning line of taps beside the
// levels (maps/solutions.txt, maps2/solutions.txt, found with `arrowcubes
// solve`), played here through the real game, where it wins and its last tap
// is needed.
#include <gtest/gtest.h>

#include <set>

#include "app/cli/LevelDesign.h"
#include "app/cli/LevelReport.h"
#include "app/cli/Solve.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Store.h"
#include "flow/GameData.h"

namespace {

struct Shipped {
  int mode;
  int level;
};

// Called while gtest registers the tests, before any of them runs; each entry becomes a test of
// its own.
std::vector<Shipped> AllShipped() {
  std::vector<Shipped> out;
  for (int mode = 1; mode <= 2; ++mode)
    for (int level : cli::ShippedLevels(mode)) out.push_back({mode, level});
  return out;
}

std::string LevelFile(int mode, int level) {
  return eng::Assets::LoadFile(LocalData::PathFor(mode == 2 ? "map2" : "map", level));
}

// A game leaves its state in GameData and the store, which outlive the test. Both are cleared so
// that the next level does not start from this one's progress.
class ShippedLevel : public ::testing::TestWithParam<Shipped> {
 protected:
  void TearDown() override {
    GameData::GetInstance()->Reset();
    eng::Store::Instance().DeleteAll();
  }
};

TEST_P(ShippedLevel, IsWonByItsLineOfTaps) {
  const auto [mode, level] = GetParam();
  const auto lines = cli::ReadSolutions(mode);
  auto it = lines.find(level);
  // Must stop the test here, as the lines below read through the iterator.
  ASSERT_NE(it, lines.end()) << "level " << level << " of mode " << mode << " has no line in solutions.txt";
  const cli::GameOutcome o = cli::PlayGame(LevelFile(mode, level), it->second, mode);
  ASSERT_TRUE(o.built);
  EXPECT_TRUE(o.won) << "mode " << mode << " level " << level << ": " << cli::LineText(it->second);
  // A win before the last tap would mean that the line is longer than needed.
  EXPECT_FALSE(o.wonBeforeLastTap) << "mode " << mode << " level " << level << ": the last tap is not needed";
  EXPECT_TRUE(o.rested);
}

// Test names must be unique and free of punctuation, hence names such as mode1_level5.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(AllShipped()), [](const auto& info) {
  return "mode" + std::to_string(info.param.mode) + "_level" + std::to_string(info.param.level);
});

// Levels must run from 1 without a gap, and the solutions must name the same ones in the same
// order. Adding a level means raising the count here.
TEST(ShippedLevels, EveryModeHasItsLevelsAndEveryLineItsLevel) {
  // Indexed by mode; entry 0 is unused because modes start at 1.
  const int want[] = {0, 110, 30};
  for (int mode = 1; mode <= 2; ++mode) {
    const std::vector<int> levels = cli::ShippedLevels(mode);
    std::vector<int> expected;
    for (int n = 1; n <= want[mode]; ++n) expected.push_back(n);
    EXPECT_EQ(levels, expected) << "mode " << mode;
    std::vector<int> withLine;
    for (const auto& [level, taps] : cli::ReadSolutions(mode)) withLine.push_back(level);
    EXPECT_EQ(withLine, levels) << "mode " << mode << ": solutions.txt lists other levels than ship";
  }
}

TEST(ShippedLevels, NoTwoAreTheSameUpToMirroringAndTurning) {
  for (int mode = 1; mode <= 2; ++mode) {
    // Made anew for each mode, so a board may appear once in both.
    std::map<std::string, int> seen;
    for (int level : cli::ShippedLevels(mode)) {
      // emplace keeps the first level with a given board and returns it when a later one matches,
      // so the message can name both.
      auto [it, fresh] = seen.emplace(cli::CanonicalBoard(LevelFile(mode, level), mode), level);
      EXPECT_TRUE(fresh) << "mode " << mode << ": level " << level << " is level " << it->second << " again";
    }
  }
}

// Lost playouts count as much as won ones: the two results only have to agree.
TEST(ShippedLevels, RandomPlayoutsOfTheModelEndInTheGameAsInTheModel) {
  // The report's random-win shares come from playouts on the model; a sample of
  // them, played through the game, must end the same way.
  for (int mode = 1; mode <= 2; ++mode)
    for (int level : cli::ShippedLevels(mode)) {
      // Keeps levels 5, 15, 25 and so on: 11 of the 110 and 3 of the 30, with three seeds each, so
      // 42 games.
      if (level % 10 != 5) continue;
      const std::string text = LevelFile(mode, level);
      for (uint64_t seed = 1; seed <= 3; ++seed) {
        const cli::RandomPlayout p = cli::PlayRandomly(text, mode, seed);
        const cli::GameOutcome o = cli::PlayGame(text, p.line, mode);
        EXPECT_EQ(o.won, p.won) << "mode " << mode << " level " << level << ": " << cli::LineText(p.line);
      }
    }
  // A plain TEST has no TearDown, so the state left by the games is reset by hand.
  GameData::GetInstance()->Reset();
}

}  // namespace
