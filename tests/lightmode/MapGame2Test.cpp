// The light-mode builder: the cell grammar, the board's size, refusals of
// files outside the format, rebuilds, and the framing of the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/setup/LightModeScene.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "lightmode/LightFixture.h"
#include "levels/LightModel.h"
#include "lightmode/MapGame2.h"
#include "support/LevelText.h"

namespace {

using Grid = std::vector<std::vector<int>>;
using testlevels::Level;

class Builder : public LightFixture {
 protected:
  MapGame2& builder() { return *setup::FindMapGame2(scene()); }
  int Backdrops() {
    int n = 0;
    for (eng::GameObject* o : grounds()->children())
      if (o->name == "bgcube" && !o->isDestroyed()) ++n;
    return n;
  }
};

struct GrammarCase {
  const char* name;
  const char* text;
  Grid grid;
};

class Grammar : public Builder, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(Grammar, ReadsTheCampOfEveryCell) {
  const GrammarCase& c = GetParam();
  Start(c.text);
  EXPECT_EQ(rules().maptype, c.grid);
  EXPECT_EQ(rules().maxrow, static_cast<int>(c.grid.size()));
  EXPECT_EQ(builder().column, static_cast<float>(rules().maxrow));
  EXPECT_EQ(builder().line, static_cast<float>(rules().maxcol));
  int cubes = 0;
  for (const auto& row : c.grid)
    for (int v : row) cubes += v > 0;
  EXPECT_EQ(rules().cubenum, cubes);
  EXPECT_EQ(static_cast<int>(LiveCubes().size()), cubes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Grammar,
    ::testing::Values(
        // The text after ':' is the arrow mode's; 0 with any text is empty.
        GrammarCase{"CodeWithText", "h\nh,2:5,0:3,3:x:y", {{2, 0, 3}}},
        GrammarCase{"AllCamps", "h\nh,0,1,2,3,4,5", {{0, 1, 2, 3, 4, 5}}},
        // A shorter line leaves its missing cells empty; a row label alone places nothing.
        GrammarCase{"ShortLines", "h\nh,1,2,3\nh,4\nh", {{1, 2, 3}, {4, 0, 0}, {0, 0, 0}}},
        // A final line feed is one more, empty, row.
        GrammarCase{"EmptyLastLine", "h\nh,2,2\n", {{2, 2}, {0, 0}}},
        // Carriage returns and quotes go before the cells are read.
        GrammarCase{"QuotesAndReturns", "h\r\nh,\"2:1\",1\r\nh,0,\"3\"", {{2, 1}, {0, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Builder, PlacesEachCubeInItsCellWithItsCampAndCell) {
  Start("h\nh,1,2");
  EXPECT_EQ(rules().maxrow, 1);
  EXPECT_EQ(rules().maxcol, 2);
  for (int c : {0, 1}) {
    CubeChange* cube = CampAt(0, c);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->gameObject()->parent(), grounds());
    EXPECT_EQ(cube->gameObject()->localPosition(), (eng::Vec3{static_cast<float>(c), 0, 0}));
    EXPECT_EQ(cube->cubetype, c + 1);
    EXPECT_EQ(cube->cuberow, 0);
    EXPECT_EQ(cube->cubecol, c);
  }
  EXPECT_TRUE(GameData::GetInstance()->gamestart);
}

TEST_F(Builder, RowsRunDownTheBoardAlongMinusZ) {
  Start(Level(3, 2, {{2, 1, "3"}}));
  EXPECT_EQ(CubeAt(2, 1)->localPosition(), (eng::Vec3{1, 0, -2}));
  EXPECT_EQ(CubeAt(2, 1)->layer, eng::layers::kDefault);
}

TEST_F(Builder, SwitchesToTheLightModeLightsAndLaysOneBackdrop) {
  Start(Level(2, 2, {{0, 0, "2"}}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(builder().camlight[i]->activeSelf(), i >= 2) << "light " << i;
  EXPECT_EQ(Backdrops(), 1);
  game().replayListener();
  session().Step();
  EXPECT_EQ(Backdrops(), 1);
}

TEST_F(Builder, ReadsTheShippedFileOfTheCurrentLevel) {
  GameData::GetInstance()->nowchooselevel = 3;
  setup::PlaySceneOptions opt;
  setup::PlaySession s(opt);
  s.Step();
  ASSERT_TRUE(s.scene().errors().empty()) << s.scene().errors().front();
  EXPECT_EQ(LocalData::_Instance()->lastPath(), "maps2/map3.csv");
  const std::vector<std::string> lines = LocalData::SplitLines(eng::Assets::LoadFile("maps2/map3.csv"));
  EXPECT_EQ(rules().maxrow, static_cast<int>(lines.size()) - 1);
  EXPECT_EQ(rules().maxcol, static_cast<int>(LocalData::SplitCells(lines[1]).size()) - 1);
}

struct BadFile {
  const char* name;
  std::string text;
  std::vector<const char*> fragments;
};

class Refused : public Builder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(Refused, NamesTheFileLineAndCellPlacesNothingAndTheGameGoesOn) {
  const BadFile& c = GetParam();
  PlayerData::GetInstance()->SetLevelInfo(4, 2);
  PlayerData::GetInstance()->SetLevelInfo(6, 1);
  Build(c.text);
  ASSERT_EQ(scene().errors().size(), 1u);
  const std::string& msg = scene().errors()[0];
  for (const char* f : c.fragments)
    EXPECT_NE(msg.find(f), std::string::npos) << "\"" << f << "\" not in: " << msg;
  EXPECT_TRUE(eng::Log::Contains(msg));
  // Nothing of it is on the board or in the rules.
  EXPECT_TRUE(LiveCubes().empty());
  EXPECT_EQ(rules().maxrow, 0);
  EXPECT_EQ(rules().cubenum, 0);
  session().Step(120);
  EXPECT_EQ(scene().errors().size(), 1u);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo2"), 4);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo1"), 6);

  // The search model reads through the same reader: the same refusal, word for word.
  try {
    model::ParseLightLevel(c.text, "inline level");
    ADD_FAILURE() << "the search model took it";
  } catch (const eng::Error& e) {
    EXPECT_EQ(std::string(e.what()), msg);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Refused,
    ::testing::Values(
        BadFile{"NoText", "", {"inline level", "no row after the header"}},
        BadFile{"HeaderOnly", "header", {"inline level", "no row after the header"}},
        BadFile{"NotANumber", "h\nh,1,x", {"inline level line 2 cell 3", "\"x\"", "not a camp code"}},
        BadFile{"Decimal", "h\nh,1,0\nh,2.5,0", {"inline level line 3 cell 2", "\"2.5\""}},
        // A trailing comma makes an empty cell.
        BadFile{"EmptyCell", "h\nh,1,0\nh,0,", {"inline level line 3 cell 3", "\"\""}},
        BadFile{"EmptyBeforeColon", "h\nh,:2", {"inline level line 2 cell 2", "\":2\""}},
        BadFile{"CampSix", "h\nh,2,6", {"inline level line 2 cell 3", "\"6\"", "not 0 to 5"}},
        BadFile{"NegativeCamp", "h\nh,-1", {"inline level line 2 cell 2", "not 0 to 5"}},
        BadFile{"Spaces", "h\nh, 2", {"inline level line 2 cell 2", "\" 2\""}},
        // Bytes of the file that would end or garble the one line of the message.
        BadFile{"ControlBytes",
                std::string("h\nh,2,\x1b[2J\0z", 12),
                {"inline level line 2 cell 3", "\"\\x1B[2J\\x00z\"", "not a camp code"}},
        BadFile{"LongerThanLineOne", "h\nh,1,2\nh,1,2,3", {"inline level line 3 cell 4", "more than the 3"}},
        BadFile{"TooWide", Level(2, 22), {"inline level line 2", "22 columns", "at most 21"}},
        BadFile{"TooLong", Level(22, 2), {"inline level", "22 rows", "at most 21"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Builder, ARefusedFileDoesNotLeaveThePreviousBoardInPlay) {
  Start(Level(1, 2, {{0, 0, "2"}, {0, 1, "3"}}));
  builder().levelText = "header only";
  // Outside the frame loop the refusal reaches the caller.
  EXPECT_THROW(game().replayListener(), eng::Error);
  session().Step();
  EXPECT_EQ(rules().maxrow, 0);
  EXPECT_EQ(rules().cubenum, 0);
  EXPECT_TRUE(LiveCubes().empty());
  // A good file after it plays again.
  builder().levelText = Level(1, 1, {{0, 0, "2"}});
  game().replayListener();
  session().Step();
  Tap(0, 0);
  EXPECT_EQ(game().nextLevelShown, 1);
}

TEST_F(Builder, ARestartRebuildsFromTheFileWithNothingOfTheLastAttemptLeft) {
  const std::string text = Level(2, 3, {{0, 0, "2"}, {0, 1, "1"}, {0, 2, "2"}, {1, 1, "3"}});
  Start(text);
  const Grid grid = rules().maptype;
  const int count = rules().cubenum;
  Tap(0, 0);
  // A second removal still falling when the restart comes.
  session().TapCell(1, 1);
  ASSERT_NE(rules().maptype, grid);
  game().replayListener();
  session().Step();
  EXPECT_EQ(rules().maptype, grid);
  EXPECT_EQ(rules().cubenum, count);
  EXPECT_EQ(LiveCubes().size(), 4u);
  // Only the new cubes and one backdrop are under "Grounds", none falling.
  int children = 0;
  for (eng::GameObject* o : grounds()->children()) {
    ++children;
    if (auto* c = o->GetComponent<CubeChange>()) {
      EXPECT_FALSE(c->isRemoving());
      EXPECT_EQ(o->localPosition().y, 0);
    }
  }
  EXPECT_EQ(children, 5);
  EXPECT_EQ(Backdrops(), 1);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      if (grid[r][c]) {
        EXPECT_EQ(CampAt(r, c)->cubetype, grid[r][c]);
      }
  // And it plays from the start.
  Tap(0, 0);
  EXPECT_EQ(rules().maptype[0][1], 2);
}

struct FrameCase {
  int rows, cols, width, height;
};

class Framing : public Builder, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Framing, EveryCubeIsOnScreenBelowTheLevelLabel) {
  const FrameCase& c = GetParam();
  // The four corners are enough: the board is a rectangle seen straight down.
  Start(Level(c.rows, c.cols,
              {{0, 0, "2"}, {0, c.cols - 1, "2"}, {c.rows - 1, 0, "2"}, {c.rows - 1, c.cols - 1, "2"}}),
        c.width, c.height);
  eng::Camera* cam = eng::Camera::Main(scene());
  const float labelBottom = static_cast<float>(c.height) * 0.9f;
  for (CubeChange* cube : LiveCubes()) {
    const eng::Vec3 p = cube->gameObject()->position();
    // The corners of the top face, the widest part of a cube seen from above.
    for (float dx : {-0.5f, 0.5f})
      for (float dz : {-0.5f, 0.5f}) {
        const eng::Vec3 s = cam->WorldToScreenPoint({p.x + dx, p.y + 0.5f, p.z + dz});
        EXPECT_GT(s.x, 0) << cube->cuberow << "," << cube->cubecol;
        EXPECT_LT(s.x, c.width) << cube->cuberow << "," << cube->cubecol;
        EXPECT_GT(s.y, 0) << cube->cuberow << "," << cube->cubecol;
        EXPECT_LT(s.y, labelBottom) << cube->cuberow << "," << cube->cubecol;
      }
  }
  // The tap of a corner cell reaches its cube.
  Tap(c.rows - 1, c.cols - 1);
  EXPECT_EQ(rules().maptype[c.rows - 1][c.cols - 1], 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, Framing,
                         ::testing::Values(FrameCase{21, 21, 1080, 1920}, FrameCase{21, 21, 1920, 1080},
                                           FrameCase{21, 21, 1080, 2400}, FrameCase{21, 21, 1536, 2048},
                                           FrameCase{1, 1, 1080, 1920}, FrameCase{21, 3, 1080, 1920},
                                           FrameCase{3, 21, 1080, 1920}, FrameCase{21, 3, 1920, 1080},
                                           FrameCase{8, 6, 540, 960}, FrameCase{5, 7, 360, 640}));

TEST_F(Builder, TheArrowModeFramingIsUndoneForALightBoard) {
  // An arrow-mode level first, then the chooser's way into light mode.
  GameData::GetInstance()->nowgamemode = 1;
  Start(Level(3, 3, {{0, 0, "1"}}));
  ASSERT_TRUE(session().RunUntilRest());
  GameData::GetInstance()->nowgamemode = 2;
  builder().levelText = Level(21, 21, {{20, 20, "2"}, {0, 0, "2"}});
  game().initMap();
  session().Step();
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  eng::Camera* cam = eng::Camera::Main(scene());
  for (auto [r, c] : {std::pair{0, 0}, {20, 20}}) {
    const eng::Vec3 s = cam->WorldToScreenPoint({static_cast<float>(c), 0.5f, -static_cast<float>(r)});
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, 1080);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, 1920 * 0.9f);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(builder().camlight[i]->activeSelf(), i >= 2);
}

}  // namespace
