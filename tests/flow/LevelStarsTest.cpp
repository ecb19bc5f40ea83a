// Stars of a win and what each level keeps of the best one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Store.h"
#include "flow/LevelStars.h"
#include "flow/PlayerData.h"

namespace {

// Checks how a win is rated in stars and how the best result of each level is stored, in both
// modes. The rating tests call ForWin with plain numbers; the storing tests write through
// RecordWin or straight into the store and read back with Read, Sum or the raw keys. They share
// one process-wide store, emptied before and after each test so that a leftover key cannot pass
// for an earlier win.
struct LevelStarsTest : ::testing::Test {
  eng::Store& store = eng::Store::Instance();
  void SetUp() override { store.DeleteAll(); }
  void TearDown() override { store.DeleteAll(); }
};

TEST_F(LevelStarsTest, ArrowStarsAtTheThreeThresholdsAndAfterAHint) {
  struct Case {
    int taps, par;
    bool hinted;
    int stars;
  };
  // Two stars reach up to par plus the larger of 2 and a quarter of par rounded up: par 8 allows
  // 10 taps, par 41 allows 52. A hint only caps the result at two, so 11 taps on par 8 give one
  // star either way.
  const Case cases[] = {
      {8, 8, false, 3},   {7, 8, false, 3},   {9, 8, false, 2},
      {10, 8, false, 2},                                           // par + 2 for a small par
      {11, 8, false, 1},  {25, 20, false, 2}, {26, 20, false, 1},  // par + ceil(20 / 4)
      {52, 41, false, 2}, {53, 41, false, 1},                      // ceil(41 / 4) = 11
      {8, 8, true, 2},    {10, 8, true, 2},   {11, 8, true, 1},
      {3, 0, false, 1},  // no par known
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelStars::ForWin(1, c.taps, c.par, c.hinted, false), c.stars)
        << c.taps << " taps, par " << c.par << (c.hinted ? ", hinted" : "");
}

TEST_F(LevelStarsTest, LightStarsCountHelpNotTaps) {
  EXPECT_EQ(LevelStars::ForWin(2, 12, 12, false, false), 3);
  EXPECT_EQ(LevelStars::ForWin(2, 12, 12, true, false), 2);
  EXPECT_EQ(LevelStars::ForWin(2, 12, 12, false, true), 2);
  EXPECT_EQ(LevelStars::ForWin(2, 12, 12, true, true), 2);
}

TEST_F(LevelStarsTest, EachLevelKeepsItsFewestTapsAndMostStarsUnderItsOwnKeys) {
  EXPECT_EQ(LevelStars::Read(1, 7).stars, 0);
  LevelStars::RecordWin(1, 7, 12, 2);
  LevelStars::RecordWin(1, 7, 15, 1);  // worse on both: nothing lost
  LevelStars::RecordWin(1, 7, 9, 3);
  LevelStars::RecordWin(1, 7, 10, 2);  // after a hint: fewer stars, not fewer taps
  EXPECT_EQ(store.GetInt("best1_7"), 9);
  EXPECT_EQ(store.GetInt("stars1_7"), 3);
  LevelStars::RecordWin(2, 7, 6, 2);
  EXPECT_EQ(store.GetInt("best2_7"), 6);
  EXPECT_EQ(LevelStars::Read(1, 7).stars, 3) << "modes keep their own";
  EXPECT_EQ(LevelStars::Sum(1, 1, 10), 3);
  EXPECT_FALSE(store.HasKey("levelInfo")) << "progress is not touched";
}

TEST_F(LevelStarsTest, DamagedValuesReadAsNoWinAndAreMendedByTheNext) {
  store.SetInt("best1_3", -5);
  store.SetInt("stars1_3", 9);
  EXPECT_EQ(LevelStars::Read(1, 3).stars, 0);
  EXPECT_EQ(LevelStars::Read(1, 3).taps, 0);
  // Merged as they stand, -5 would win as the fewest taps and 9 as the most stars; read as no win,
  // they give way to 14 and 1.
  const LevelStars::Best kept = LevelStars::RecordWin(1, 3, 14, 1);
  EXPECT_EQ(kept.taps, 14);
  EXPECT_EQ(kept.stars, 1);
}

TEST_F(LevelStarsTest, AnOldStoreReadsAsBeforeWithNoStars) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "arrowcubes-oldstore.txt";
  const std::filesystem::path was = store.path();
  { std::ofstream(file) << "levelInfo 23\nlevelInfo1 23\nlevelInfo2 4\n"; }
  store.Open(file);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 23);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(2), 4);
  EXPECT_EQ(LevelStars::Sum(1, 1, 110), 0);
  LevelStars::RecordWin(1, 22, 30, 2);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 23);
  // The file is read with no save call in between, so RecordWin must already have written it.
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("levelInfo 23\n"), std::string::npos) << text;
  EXPECT_NE(text.find("stars1_22 2\n"), std::string::npos) << text;
  // Back to the former file before the temporary one goes, so that TearDown empties the right
  // store.
  store.Open(was);
  std::filesystem::remove(file);
}

TEST_F(LevelStarsTest, ParIsTheLengthOfTheShippedLine) {
  EXPECT_EQ(LevelStars::Par(1, 11), 5);
  EXPECT_EQ(LevelStars::Par(1, 5000), 0);
  EXPECT_GT(LevelStars::Par(2, 1), 0);
}

}  // namespace
