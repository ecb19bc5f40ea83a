// Light mode with the game controller: the result and loss panels, the
// progress of mode 2, and play again after either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"

#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "lightmode/LightFixture.h"
#include "lightmode/MapGame2.h"
#include "support/LevelText.h"

namespace {

using eng::GameObject;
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
  EXPECT_EQ(game().gameOverReason->GetComponent<eng::UIText>()->text, "没有可点的方块了") << "the panel says why";
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo2"), 0);
  game().replayListener();
  session().Step();
  EXPECT_FALSE(game().gameOver->activeSelf());
  EXPECT_EQ(rules().maptype, (std::vector<std::vector<int>>{{2, 2, 4}}));
  EXPECT_EQ(rules().cubenum, 3);
  EXPECT_EQ(LiveCubes().size(), 3u);
}

TEST_F(LightPlay, ATapOnADarkCubeShakesItKnocksAndChangesNothing) {
  Start(Level(1, 3, {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "1"}}));
  const eng::Vec3 rest = CubeAt(0, 0)->localPosition();
  eng::AudioLog::Instance().Clear();
  session().TapCell(0, 0);
  bool knocked = false;
  for (const eng::AudioEvent& e : eng::AudioLog::Instance().events())
    knocked = knocked || (e.kind == eng::AudioEvent::Kind::Play && e.clip && e.clip->name == "cubeclick");
  EXPECT_TRUE(knocked) << "the refused tap is heard";
  float furthest = 0;
  for (int i = 0; i < 30; ++i) {
    session().Step();
    furthest = std::max(furthest, std::abs(CubeAt(0, 0)->localPosition().x - rest.x));
  }
  EXPECT_GT(furthest, 0.05f) << "and seen";
  EXPECT_EQ(CubeAt(0, 0)->localPosition(), rest) << "the cube ends in its cell";
  EXPECT_EQ(rules().maptype, (std::vector<std::vector<int>>{{1, 2, 1}}));
  EXPECT_EQ(game().overCalls, 0);
}

TEST_F(LightPlay, TheCubesLeftUnderTheLossPanelCannotBePlayed) {
  // After the loss a pink cube is left, and its removal would light the dark
  // one: played through the panel, the lost level would be won. (The top row
  // is clear of the panel's replay control.)
  using Grid = std::vector<std::vector<int>>;
  Start(Level(3, 3, {{0, 0, "2"}, {0, 1, "2"}, {0, 2, "4"}}));
  Tap(0, 0);
  ASSERT_EQ(game().overCalls, 1);
  Tap(0, 2);
  Tap(0, 1);
  EXPECT_EQ(rules().maptype, (Grid{{0, 1, 4}, {0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(game().nextLevelShown, 0);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo2"), 0);
  // The panel's replay control plays the level again, and the new board takes taps.
  GameObject* replay = game().gameOver->FindDescendant("replaybtn");
  ASSERT_NE(replay, nullptr);
  scene().input().QueueTap(eng::ScreenRect(*replay).center());
  session().Step();
  EXPECT_FALSE(game().gameOver->activeSelf());
  EXPECT_EQ(rules().maptype, (Grid{{2, 2, 4}, {0, 0, 0}, {0, 0, 0}}));
  Tap(0, 2);
  EXPECT_EQ(rules().maptype, (Grid{{2, 1, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST_F(LightPlay, ModeOneAfterModeTwoLeavesNoCampCubeBehind) {
  Start(Level(2, 2, {{0, 0, "2"}, {1, 1, "3"}}));
  Tap(0, 0);
  GameData::GetInstance()->nowgamemode = 1;
  game().initMap();
  ASSERT_TRUE(session().RunUntilPlayOpens());
  EXPECT_TRUE(LiveCubes().empty());
  EXPECT_TRUE(scene().FindObjectsOfType<CubeChange>().empty());
  for (int i = 0; i < 4; ++i) {
    GameObject* light = scene().Find("Light" + std::to_string(i));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->activeSelf(), i < 2) << "light " << i;
  }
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
