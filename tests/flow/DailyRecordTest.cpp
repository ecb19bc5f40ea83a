// The daily level's results in the store, and the daily played through the
// menus as a player does.
#include "flow/DailyRecord.h"

#include <gtest/gtest.h>

#include "engine/Store.h"
#include "levels/DailyLevel.h"
#include "support/ProgramTest.h"

namespace {

struct DailyRecordTest : ::testing::Test {
  eng::Store& store = eng::Store::Instance();
  void SetUp() override { store.DeleteAll(); }
  void TearDown() override { store.DeleteAll(); }
};

TEST_F(DailyRecordTest, TheStreakCountsDaysWonOneAfterAnother) {
  const struct {
    std::vector<long> won;  // in the order played
    long today;
    int streak;
  } cases[] = {
      {{}, 100, 0},
      {{100}, 100, 1},
      {{98, 99, 100}, 100, 3},
      {{98, 99}, 100, 2},          // today not yet won keeps yesterday's streak
      {{97, 98}, 100, 0},          // a day missed breaks it
      {{98, 100}, 100, 1},         // a gap starts a new one
      {{99, 100, 100}, 100, 2},    // the same day won twice counts once
      {{99, 100, 95}, 100, 2},     // an older day won late leaves it alone
  };
  for (const auto& c : cases) {
    store.DeleteAll();
    for (long d : c.won) DailyRecord::RecordWin(d);
    EXPECT_EQ(DailyRecord::Streak(c.today), c.streak) << "case ending " << c.today << ", " << c.won.size() << " wins";
  }
  store.DeleteAll();
  DailyRecord::RecordWin(95);
  DailyRecord::RecordWin(99);
  const auto seven = DailyRecord::LastSeven(100);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(seven.front().first, 94);
  EXPECT_EQ(seven.back().first, 100);
  EXPECT_TRUE(seven[1].second);
  EXPECT_TRUE(seven[5].second);
  EXPECT_FALSE(seven[6].second);
}

class DailyPlay : public testlevels::ProgramTest {
 protected:
  DailyPlay() : ProgramTest("arrowcubes-dailytest-") {}
};

// From the mode panel's entry to a win: the day is kept with its streak, and
// the level progress stays where it was.
TEST_F(DailyPlay, TodaysLevelIsPlayedFromTheModePanelAndKept) {
  const long today = DailyRecord::Today();
  const model::DailyLevel d = model::MakeDailyLevel(model::DateOf(today), 1);
  std::string taps;
  for (size_t i = 0; i < d.line.size(); ++i)
    taps += " --tap " + std::to_string(d.line[i].first) + "," + std::to_string(d.line[i].second) + (i ? "" : "@5");
  const std::string store = (dir / "store.txt").string();
  const testlevels::Outcome r =
      Run("sim", "--level 1 --store '" + store + "' --click menuBtn --click GameMode/Box/daily --click DailyPlay" + taps);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"won\":true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"progress\":{\"1\":1,"), std::string::npos) << r.out;
  const std::string kept = Slurp(store);
  EXPECT_NE(kept.find(DailyRecord::DayKey(today) + " 1\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("dailyStreak 1\n"), std::string::npos) << kept;
}

TEST_F(DailyPlay, TheCommandsRefuseADayThatIsNot) {
  for (const char* cmd : {"daily --date 2026-02-29", "sim --daily 2026-02-29"}) {
    const testlevels::Outcome r = Run(cmd, "");
    EXPECT_EQ(r.code, 2) << cmd;
    EXPECT_NE(r.err.find("date \"2026-02-29\": month 2 of 2026 has 28 days"), std::string::npos) << cmd << ": " << r.err;
  }
  const testlevels::Outcome r = Run("daily", "--date 2026-12-25");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, model::MakeDailyLevel(model::ParseDate("2026-12-25"), 1).text + "\n");
  EXPECT_NE(r.err.find("proven through the game"), std::string::npos) << r.err;
}

}  // namespace
