// Game state and saved progress: the key layout and the level to play.
#include <gtest/gtest.h>

#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"

namespace {

// Checks where the progress of each mode is stored and how the level to play follows from it.
// SetLevelInfo and GetLevelInfo work on the shared store, GetNowChooselevel on GameData with that
// progress behind it. Both outlive a test, so each test starts and ends with them cleared.
struct ProgressTest : ::testing::Test {
  eng::Store& store = eng::Store::Instance();
  PlayerData* player = PlayerData::GetInstance();
  GameData* game = GameData::GetInstance();
  void SetUp() override {
    store.DeleteAll();
    game->Reset();
  }
  void TearDown() override {
    store.DeleteAll();
    game->Reset();
  }
};

TEST_F(ProgressTest, FreshInstallStartsAtLevelOneOfEveryMode) {
  EXPECT_EQ(player->GetLevelInfo(1), 1);
  EXPECT_EQ(player->GetLevelInfo(2), 1);
  EXPECT_EQ(game->GetNowChooselevel(), 1);
  EXPECT_TRUE(game->gamestart);
  EXPECT_FALSE(game->gamesuspend);
  EXPECT_EQ(game->nowgamemode, 1);
}

TEST_F(ProgressTest, ModeOneIsWrittenUnderBothKeysOtherModesUnderTheirOwn) {
  player->SetLevelInfo(12, 1);
  EXPECT_EQ(store.GetInt("levelInfo1"), 12);
  EXPECT_EQ(store.GetInt("levelInfo"), 12);
  EXPECT_EQ(player->GetLevelInfo(1), 12);

  player->SetLevelInfo(5, 2);
  EXPECT_EQ(store.GetInt("levelInfo2"), 5);
  EXPECT_EQ(player->GetLevelInfo(2), 5);
  EXPECT_EQ(player->GetLevelInfo(1), 12);
  EXPECT_EQ(store.GetInt("levelInfo"), 12);
}

TEST_F(ProgressTest, ModeOneReadsThePlainKeyOnly) {
  // With only the numbered key set, mode 1 still reads 1, so a write that left out the plain key
  // would be lost to GetLevelInfo.
  store.SetInt("levelInfo1", 30);
  EXPECT_EQ(player->GetLevelInfo(1), 1);
}

TEST_F(ProgressTest, StoredZeroReadsAsOneAndLowerValuesAreStored) {
  player->SetLevelInfo(9, 2);
  player->SetLevelInfo(0, 2);
  EXPECT_EQ(player->GetLevelInfo(2), 1);
  // Zero is replaced on reading, but -4 comes back unchanged. SetLevelInfo does not keep progress
  // from falling either, as 9 to 0 above shows.
  player->SetLevelInfo(-4, 1);
  EXPECT_EQ(player->GetLevelInfo(1), -4);
}

TEST_F(ProgressTest, LevelToPlayIsTheChosenOneElseTheModesProgress) {
  player->SetLevelInfo(9, 1);
  player->SetLevelInfo(3, 2);
  game->nowchooselevel = 4;
  EXPECT_EQ(game->GetNowChooselevel(), 4);
  game->nowchooselevel = 0;
  EXPECT_EQ(game->GetNowChooselevel(), 9);
  game->nowgamemode = 2;
  EXPECT_EQ(game->GetNowChooselevel(), 3);
}

}  // namespace
