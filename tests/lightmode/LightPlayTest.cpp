// Light mode with the game controller: the result and loss panels, the
// progress of mode 2, and play again after either.
#include <gtest/gtest.h>

#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "lightmode/LightFixture.h"
#include "lightmode/MapGame2.h"
#include "support/LevelText.h"

namespace {

using testlevels::Level;

class LightPlay : public LightFixture {};

TEST_F(LightPlay, AWinShowsTheResultPanelAndMovesModeTwoOn) {
  PlayerData::GetInstance()->SetLevelInfo(7, 2);
  PlayerData::GetInstance()->SetLevelInfo(3, 1);
  GameData::GetInstance()->nowchooselevel = 7;
  Start(Level(1, 3, {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "1"}}));
  Tap(0, 1);
  Tap(0, 0);
  EXPECT_EQ(game().nextLevelShown, 0);
  Tap(0, 2);
  EXPECT_EQ(game().nextLevelShown, 1);
  EXPECT_EQ(game().overCalls, 0);
  EXPECT_TRUE(game().nextNode->activeSelf());
  EXPECT_TRUE(game().nextbtn->activeSelf());
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo2"), 8);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo1"), 3);
  EXPECT_EQ(GameData::GetInstance()->nowchooselevel, 8);
}

TEST_F(LightPlay, ALossShowsTheLossPanelAndPlayingAgainRebuilds) {
  const std::string text = Level(1, 3, {{0, 0, "2"}, {0, 1, "2"}, {0, 2, "4"}});
  Start(text);
  // The first lit cube's removal turns the second one dark: only 1 and 4 are left.
  Tap(0, 0);
  EXPECT_EQ(game().overCalls, 1);
  EXPECT_TRUE(game().gameOver->activeSelf());
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo2"), 0);
  game().replayListener();
  session().Step();
  EXPECT_FALSE(game().gameOver->activeSelf());
  EXPECT_EQ(rules().maptype, (std::vector<std::vector<int>>{{2, 2, 4}}));
  EXPECT_EQ(rules().cubenum, 3);
  EXPECT_EQ(LiveCubes().size(), 3u);
}

TEST_F(LightPlay, PlayOpensAtOnceWithoutAnOpeningDrop) {
  Build(Level(2, 2, {{0, 0, "2"}, {1, 1, "3"}}));
  EXPECT_TRUE(GameData::GetInstance()->gamestart);
  EXPECT_FALSE(scene().tweens().HasRunning());
  for (CubeChange* c : LiveCubes()) EXPECT_EQ(c->gameObject()->localPosition().y, 0);
  // The very next frame takes a tap.
  session().TapCell(1, 1);
  EXPECT_EQ(rules().maptype[1][1], 0);
}

}  // namespace
