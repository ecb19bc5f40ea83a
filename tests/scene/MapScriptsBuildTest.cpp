// The arrow-mode level builder in the real play scene: the cell grammar, the
// board it fills, the floor and the border band, the camera, and the levels it
// refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "levels/ArrowModel.h"
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/WallMove.h"
#include "scene/MapScripts.h"
#include "support/LevelText.h"
#include "support/FreshLaunch.h"

namespace {

using eng::GameObject;

using testlevels::Cell;
using testlevels::Level;

void Collect(GameObject* o, const std::string& name, std::vector<GameObject*>& out) {
  for (GameObject* ch : o->children()) {
    if (ch->name == name) out.push_back(ch);
    Collect(ch, name, out);
  }
}
std::vector<GameObject*> Named(GameObject* root, const std::string& name) {
  std::vector<GameObject*> out;
  if (root) Collect(root, name, out);
  return out;
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

class LevelBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    testlevels::FreshLaunch();
  }
  void TearDown() override {
    session_.reset();
    testlevels::FreshLaunch();
  }

  // The scene with `text` as its level, after its first frame: the controller
  // has built the level and the opening drop has begun.
  void Build(const std::string& text, int width = 1080, int height = 1920) {
    setup::PlaySceneOptions opt;
    opt.levelText = text;
    opt.levelSource = "inline level";
    opt.screenWidth = width;
    opt.screenHeight = height;
    session_ = std::make_unique<setup::PlaySession>(opt);
    session_->Step();
  }

  eng::Scene& scene() { return session_->scene(); }
  SlidingCal& board() { return *SlidingCal::GetInstance(); }
  MapScripts& scripts() { return *setup::FindMapScripts(scene()); }
  GameObject* mapObj() { return scripts().gameObject(); }
  GameObject* part(const char* name) { return mapObj()->FindChild(name); }
  GameObject* piece(int r, int c) { return board().mapgo[r][c].get(); }

  std::unique_ptr<setup::PlaySession> session_;
};

TEST_F(LevelBuild, ASmallFileFillsTheBoardAndLaysOneFloorCubePerCell) {
  Build("h\nh,1,0,5\nh,0,0,4");
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(board().maxrow, 2);
  EXPECT_EQ(board().maxcol, 3);
  EXPECT_EQ(scripts().column, 2);
  EXPECT_EQ(scripts().line, 3);
  EXPECT_EQ(board().map.get(), mapObj());
  EXPECT_EQ(board().maptype, (std::vector<std::vector<int>>{{1, 0, 5}, {0, 0, 4}}));
  EXPECT_EQ(board().cubenum, 2);
  ASSERT_TRUE(piece(0, 0) && piece(0, 2) && piece(1, 2));
  EXPECT_EQ(piece(0, 0)->name, "leftcube");
  EXPECT_EQ(piece(0, 2)->name, "wall");
  EXPECT_EQ(piece(1, 2)->name, "downcube");
  for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}}) EXPECT_FALSE(board().mapgo[r][c]) << r << "," << c;

  // The wall group object is the board's and lies under "Grounds".
  ASSERT_TRUE(board().wallmovegroup);
  EXPECT_EQ(board().wallmovegroup->parent(), part("Grounds"));

  std::vector<GameObject*> floor = Named(part("Grounds"), "ground");
  ASSERT_EQ(floor.size(), 6u);
  std::set<std::pair<int, int>> cells;
  for (GameObject* g : floor) {
    cells.insert({Round(-g->position().z), Round(g->position().x)});
    // Under the pieces: the floor's top face meets their bottom faces.
    EXPECT_FLOAT_EQ(g->position().y,
                    -(scripts().leftcube->localScale().y + scripts().wallcube->localScale().y) * 0.5f);
  }
  EXPECT_EQ(cells.size(), 6u) << "one floor cube per cell";

  // After the drop every piece rests on its cell.
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {1, 2}}) {
    GameObject* p = piece(r, c);
    EXPECT_TRUE(p->activeInHierarchy());
    EXPECT_NEAR(p->position().x, c, 1e-4);
    EXPECT_NEAR(p->position().y, 0, 1e-4);
    EXPECT_NEAR(p->position().z, -r, 1e-4);
  }
  EXPECT_EQ(piece(0, 0)->GetComponent<CubeClick>()->row, 0);
  EXPECT_EQ(piece(1, 2)->GetComponent<CubeClick>()->row, 1);
  EXPECT_EQ(piece(1, 2)->GetComponent<CubeClick>()->col, 2);
}

// The cell stands at (1, 1) so that a swapped row and column shows.
struct GrammarCase {
  const char* cell;
  int code;
  const char* pieceName;  // nullptr: no piece
  int cubes;
  const char* arrowShown;  // the moving wall's marker, if any
};
class LevelCells : public LevelBuild, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(LevelCells, PicksThePieceAndWritesTheCode) {
  const GrammarCase& c = GetParam();
  Build(Level(2, 2, {{1, 1, c.cell}}));
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(board().maptype[1][1], c.code);
  EXPECT_EQ(board().cubenum, c.cubes);
  EXPECT_EQ(Named(part("Grounds"), "ground").size(), 4u);
  GameObject* p = piece(1, 1);
  if (!c.pieceName) {
    EXPECT_FALSE(p);
    return;
  }
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, c.pieceName);
  if (auto* cube = p->GetComponent<CubeClick>()) {
    EXPECT_EQ(cube->row, 1);
    EXPECT_EQ(cube->col, 1);
  }
  if (auto* bomb = p->GetComponent<Bomb>()) {
    EXPECT_EQ(bomb->row, 1);
    EXPECT_EQ(bomb->col, 1);
  }
  if (c.code >= 5 && c.code <= 9) {
    auto* wall = p->GetComponent<WallMove>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->movetag, c.code - 5);
    EXPECT_EQ(wall->row, 1);
    EXPECT_EQ(wall->col, 1);
    // The wall's own markers (the copy's children), one of them shown.
    const std::pair<const char*, const eng::ObjRef*> arrows[] = {{"leftarrow", &wall->leftarrow},
                                                                 {"uparrow", &wall->uparrow},
                                                                 {"rightarrow", &wall->rightarrow},
                                                                 {"downarrow", &wall->downarrow}};
    for (auto [name, field] : arrows) {
      GameObject* a = p->FindChild(name);
      if (!c.arrowShown) {
        EXPECT_FALSE(a) << "a fixed wall has no markers";
        continue;
      }
      ASSERT_TRUE(a) << name;
      EXPECT_EQ(field->get(), a) << name;
      EXPECT_EQ(a->activeSelf(), std::string(name) == c.arrowShown) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LevelCells,
    ::testing::Values(GrammarCase{"0", 0, nullptr, 0, nullptr}, GrammarCase{"1", 1, "leftcube", 1, nullptr},
                      GrammarCase{"2", 2, "upcube", 1, nullptr}, GrammarCase{"3", 3, "rightcube", 1, nullptr},
                      GrammarCase{"4", 4, "downcube", 1, nullptr}, GrammarCase{"5", 5, "wall", 0, nullptr},
                      // Only a moving wall reads the second part.
                      GrammarCase{"5:2", 5, "wall", 0, nullptr}, GrammarCase{"1:3", 1, "leftcube", 1, nullptr},
                      GrammarCase{"6:1", 6, "movewall", 0, "leftarrow"},
                      GrammarCase{"6:2", 7, "movewall", 0, "uparrow"},
                      GrammarCase{"6:3", 8, "movewall", 0, "rightarrow"},
                      GrammarCase{"6:3:9", 8, "movewall", 0, "rightarrow"},
                      GrammarCase{"6:4", 9, "movewall", 0, "downarrow"},
                      GrammarCase{"11", 11, "bomb", 0, nullptr},
                      // Other whole numbers that no rule reads are codes without a piece.
                      GrammarCase{"10", 10, nullptr, 0, nullptr},
                      GrammarCase{"12", 12, nullptr, 0, nullptr}));

TEST_F(LevelBuild, ABuildThatStopsAtABadCellKeepsWhatItMadeHiddenAndTheGameGoesOn) {
  PlayerData::GetInstance()->SetLevelInfo(5, 1);
  Build("h\nh,1,0,5\nh,0,0,4,0");
  ASSERT_EQ(scene().errors().size(), 1u);
  EXPECT_NE(scene().errors()[0].find("inline level line 3 cell 5"), std::string::npos) << scene().errors()[0];

  // Everything up to the bad cell is on the board, hidden as the board leaves
  // it, since the drop never began; only the fixed wall shows.
  EXPECT_EQ(board().maptype, (std::vector<std::vector<int>>{{1, 0, 5}, {0, 0, 4}}));
  ASSERT_TRUE(piece(0, 0) && piece(0, 2) && piece(1, 2));
  EXPECT_FALSE(piece(0, 0)->activeSelf());
  EXPECT_FALSE(piece(1, 2)->activeSelf());
  EXPECT_TRUE(piece(0, 2)->activeSelf());
  EXPECT_TRUE(GameData::GetInstance()->gamestart) << "no drop began, so a rebuild is allowed";

  // The frame loop goes on, the progress is untouched, and a good level builds.
  session_->Step(120);
  EXPECT_EQ(scene().errors().size(), 1u);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 5);
  scripts().levelText = "h\nh,3,0";
  session_->game()->replayListener();
  EXPECT_EQ(scene().errors().size(), 1u);
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  EXPECT_EQ(board().maxcol, 2);
  EXPECT_EQ(board().cubenum, 1);
  EXPECT_EQ(Named(part("Grounds"), "ground").size(), 2u);
  EXPECT_EQ(Named(part("Grounds"), "leftcube").size(), 0u) << "the broken build's pieces are cleared";
}

struct ShapeCase {
  std::string text;
  int rows, cols, floorCubes;
};
class LevelFileShape : public LevelBuild, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LevelFileShape, RowsFollowTheLinesAndColumnsFollowLineOne) {
  const ShapeCase& c = GetParam();
  Build(c.text);
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(board().maxrow, c.rows);
  EXPECT_EQ(board().maxcol, c.cols);
  EXPECT_EQ(Named(part("Grounds"), "ground").size(), static_cast<size_t>(c.floorCubes));
  EXPECT_EQ(part("LeftWall")->childCount(), static_cast<size_t>(8 * c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LevelFileShape,
    ::testing::Values(
        // A final line feed is an empty bottom row, with no floor.
        ShapeCase{"h\nh,1,0\n", 2, 2, 2},
        // Carriage returns and quotes vanish before the cutting.
        ShapeCase{"h\r\nh,1,\"0\"\r\nh,0,4", 2, 2, 4},
        // Line 1 has 9 cells: 8 columns; a shorter line leaves the rest empty.
        ShapeCase{"h\nh,1,0,0,0,0,0,0,0\nh,4", 2, 8, 9},
        // A row line of one cell places nothing.
        ShapeCase{"h\nh,1,0\nh\nh,0,0", 3, 2, 4},
        // Only row labels: a board with no columns, framed all the same.
        ShapeCase{"h\nh\nh", 2, 0, 0}, ShapeCase{"h\n", 1, 0, 0},
        // The widest and the longest board.
        ShapeCase{Level(1, 21, {{0, 20, "3"}}), 1, 21, 21}, ShapeCase{Level(21, 1, {{20, 0, "3"}}), 21, 1, 21}));

// Rows and columns of the board, as (row, col) cells, that the border covers.
std::multiset<std::pair<int, int>> BorderCells(GameObject* map) {
  std::multiset<std::pair<int, int>> out;
  for (const char* part : {"LeftWall", "RightWall", "TopWall", "BottomWall"}) {
    GameObject* holder = map->FindChild(part);
    if (!holder) continue;
    for (GameObject* w : holder->children()) {
      EXPECT_EQ(w->name, "wall");
      EXPECT_EQ(w->tag, "Wall") << "a cube touching it must die";
      EXPECT_FALSE(w->GetComponent<WallMove>()) << "border walls neither move nor take taps";
      EXPECT_NEAR(w->position().y, 0, 1e-4);
      out.insert({Round(-w->position().z), Round(w->position().x)});
    }
  }
  return out;
}

class LevelBorder : public LevelBuild, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LevelBorder, FramesTheBoardWithABandEightCellsThick) {
  auto [rows, cols] = GetParam();
  Build(Level(rows, cols, {{0, 0, "1"}}));
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  GameObject* left = part("LeftWall");
  GameObject* right = part("RightWall");
  GameObject* top = part("TopWall");
  GameObject* bottom = part("BottomWall");
  ASSERT_TRUE(right && bottom);
  EXPECT_EQ(left->childCount(), static_cast<size_t>(8 * rows));
  EXPECT_EQ(right->childCount(), static_cast<size_t>(8 * rows));
  EXPECT_EQ(top->childCount(), static_cast<size_t>(8 * (cols + 16)));
  EXPECT_EQ(bottom->childCount(), static_cast<size_t>(8 * (cols + 16)));
  EXPECT_FLOAT_EQ(right->position().x, static_cast<float>(cols + 8));
  EXPECT_FLOAT_EQ(bottom->position().z, -static_cast<float>(rows + 8));

  std::multiset<std::pair<int, int>> expected;
  for (int r = -8; r < rows + 8; ++r)
    for (int c = -8; c < cols + 8; ++c)
      if (r < 0 || r >= rows || c < 0 || c >= cols) expected.insert({r, c});
  EXPECT_EQ(BorderCells(mapObj()), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelBorder,
                         ::testing::Values(std::pair{3, 4}, std::pair{1, 1}, std::pair{2, 5}, std::pair{7, 3}));

struct CameraCase {
  int rows, cols, width, height;
  float s;
};
class LevelCamera : public LevelBuild, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(LevelCamera, PlacesTheCameraForTheBoardAndTheScreen) {
  const CameraCase& c = GetParam();
  Build(Level(c.rows, c.cols, {{0, 0, "1"}}), c.width, c.height);
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  GameObject* cam = scripts().camera.get();
  ASSERT_TRUE(cam);
  const float h = scripts().wallcube->localScale().y;
  const float y = c.s / 1.4164498f + h * 0.5f;
  const float z = (c.s - c.rows) / 3 * 1.7f - c.s + (y - h * 0.5f) * 0.57735026f + 1;
  EXPECT_NEAR(cam->position().x, c.cols * 0.5f - 0.5f, 1e-4);
  EXPECT_NEAR(cam->position().y, y, 1e-4);
  EXPECT_NEAR(cam->position().z, z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LevelCamera,
    ::testing::Values(
        // 14 / 7.5 is not below 16 / 9: s stays R + 6.
        CameraCase{8, 6, 1080, 1920, 14.0f},
        // 10 / 7.5 is below 16 / 9: the screen's shape sets s.
        CameraCase{4, 6, 1080, 1920, 40.0f / 3.0f},
        // A wide screen keeps R + 6.
        CameraCase{4, 6, 1920, 1080, 10.0f}));

TEST_F(LevelBuild, TheCameraOnAPortraitScreenSeesTheWholeBoard) {
  Build(Level(8, 6, {{0, 0, "1"}}));
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  for (auto [r, c] : {std::pair{0, 0}, {0, 5}, {7, 0}, {7, 5}}) {
    eng::Vec2 p = session_->CellScreenPoint(r, c);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 1080);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 1920);
  }
}

struct BadLevel {
  std::string text;
  std::vector<const char*> fragments;
};
class LevelRefused : public LevelBuild, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(LevelRefused, NamesWhatAndWhereAndTheGameGoesOn) {
  const BadLevel& c = GetParam();
  PlayerData::GetInstance()->SetLevelInfo(7, 1);
  PlayerData::GetInstance()->SetLevelInfo(3, 2);
  Build(c.text);
  ASSERT_EQ(scene().errors().size(), 1u);
  const std::string& msg = scene().errors()[0];
  for (const char* f : c.fragments) EXPECT_NE(msg.find(f), std::string::npos) << "\"" << f << "\" not in: " << msg;
  EXPECT_TRUE(eng::Log::Contains(msg));

  session_->Step(200);
  EXPECT_EQ(scene().errors().size(), 1u);
  EXPECT_TRUE(GameData::GetInstance()->gamestart);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo"), 7);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo1"), 7);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo2"), 3);

  // The search model reads through the same reader: the same refusal, word for word.
  try {
    model::ParseArrowLevel(c.text, "inline level");
    ADD_FAILURE() << "the search model took it";
  } catch (const eng::Error& e) {
    EXPECT_EQ(std::string(e.what()), msg);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LevelRefused,
    ::testing::Values(BadLevel{"", {"inline level", "only 1 line"}},
                      BadLevel{"header only", {"inline level", "only 1 line"}},
                      BadLevel{"h\nh,1,x", {"inline level line 2 cell 3", "\"x\"", "not a whole number"}},
                      BadLevel{"h\nh,1,0\nh,2.5,0", {"inline level line 3 cell 2", "\"2.5\""}},
                      // A trailing comma makes an empty cell.
                      BadLevel{"h\nh,1,0\nh,0,", {"inline level line 3 cell 3", "\"\"", "not a whole number"}},
                      BadLevel{"h\nh,0,6", {"inline level line 2 cell 3", "\"6\"", "without a direction"}},
                      BadLevel{"h\nh,6:,0", {"inline level line 2 cell 2", "6:", "not a whole number"}},
                      BadLevel{"h\nh,0,6:x", {"inline level line 2 cell 3", "\"x\"", "not a whole number"}},
                      // A direction outside 1-4 would leave a wall hidden for good.
                      BadLevel{"h\nh,6:5", {"inline level line 2 cell 2", "not 1 to 4"}},
                      BadLevel{"h\nh,6:0", {"inline level line 2 cell 2", "not 1 to 4"}},
                      BadLevel{"h\nh,1,0\nh,0,0,4", {"inline level line 3 cell 4", "more than"}},
                      // Bare moving-wall codes: a wall without a piece, a level no tap can win.
                      BadLevel{"h\nh,0,7", {"inline level line 2 cell 3", "\"7\"", "6:2"}},
                      BadLevel{"h\nh,1,0\nh,8:1,0", {"inline level line 3 cell 2", "\"8:1\"", "6:3"}},
                      BadLevel{"h\nh,0,0,9", {"inline level line 2 cell 4", "\"9\"", "6:4"}},
                      // Control bytes and NUL show escaped, never raw.
                      BadLevel{std::string("h\nh,1,\x01z\x00\x1b", 10), {"line 2 cell 3", "\"\\x01z\\x00\\x1B\""}},
                      // A slide that meets nothing goes 20 cells: no further than the border of 21.
                      BadLevel{Level(1, 22, {{0, 0, "1"}}), {"inline level line 2", "22 columns", "at most 21"}},
                      BadLevel{Level(22, 1, {{0, 0, "1"}}), {"inline level", "22 rows", "at most 21"}},
                      BadLevel{Level(1, 100, {{0, 0, "1"}}), {"inline level line 2", "100 columns"}}));

}  // namespace
