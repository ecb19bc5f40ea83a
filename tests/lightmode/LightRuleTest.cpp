// The tap rule, the loss and win tests and the opening throw, on boards built
// by the real builder in the play scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "flow/GameManage.h"
#include "lightmode/LightFixture.h"
#include "support/LevelText.h"

namespace {

using Grid = std::vector<std::vector<int>>;
using testlevels::Level;

std::string FromGrid(const Grid& g) {
  std::string out = "light";
  for (size_t r = 0; r < g.size(); ++r) {
    out += "\nr" + std::to_string(r);
    for (int v : g[r]) out += "," + std::to_string(v);
  }
  return out;
}

class Rules : public LightFixture {
 protected:
  // Every occupied cell refers to a live cube of its own camp, tag and cell;
  // every empty cell to nothing.
  void ExpectGridMatchesCubes() {
    for (int r = 0; r < rules().maxrow; ++r)
      for (int c = 0; c < rules().maxcol; ++c) {
        const int code = rules().maptype[r][c];
        CubeChange* cube = CampAt(r, c);
        if (code == 0) {
          EXPECT_EQ(cube, nullptr) << r << "," << c;
          continue;
        }
        ASSERT_NE(cube, nullptr) << r << "," << c;
        EXPECT_EQ(cube->cubetype, code) << r << "," << c;
        EXPECT_EQ(cube->gameObject()->tag, "Light" + std::to_string(code)) << r << "," << c;
        EXPECT_EQ(cube->cuberow, r);
        EXPECT_EQ(cube->cubecol, c);
      }
  }
  int Ticks() { return eng::Haptics::Instance().Count(eng::Haptics::Kind::Selection); }
};

struct FlipCase {
  const char* name;
  Grid before;
  int row, col;
  Grid after;
};

class TapRule : public Rules, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(TapRule, RemovesTheCubeAndFlipsOnlyItsSideNeighboursOfCampsOneAndTwo) {
  const FlipCase& c = GetParam();
  Start(FromGrid(c.before));
  eng::GameObject* tapped = CubeAt(c.row, c.col);
  ASSERT_NE(tapped, nullptr);
  const int count = rules().cubenum;
  rules().Rule1Click(c.row, c.col);
  EXPECT_EQ(rules().maptype, c.after);
  EXPECT_EQ(rules().cubenum, count - 1);
  EXPECT_TRUE(tapped->GetComponent<CubeChange>()->isRemoving());
  EXPECT_EQ(Ticks(), 1);
  ExpectGridMatchesCubes();
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TapRule,
    ::testing::Values(
        // A corner has two neighbours; the diagonal one stays.
        FlipCase{"Corner", {{2, 1, 3}, {2, 1, 3}, {3, 3, 3}}, 0, 0, {{0, 2, 3}, {1, 1, 3}, {3, 3, 3}}},
        FlipCase{"FarCorner", {{3, 3, 3}, {3, 1, 2}, {3, 2, 2}}, 2, 2, {{3, 3, 3}, {3, 1, 1}, {3, 1, 0}}},
        // An edge cell has three.
        FlipCase{"TopEdge", {{1, 2, 2}, {1, 1, 1}}, 0, 1, {{2, 0, 1}, {1, 2, 1}}},
        FlipCase{"LeftEdge", {{1, 1}, {2, 1}, {2, 1}}, 1, 0, {{2, 1}, {0, 2}, {1, 1}}},
        // Four in the middle; the diagonals stay as they are.
        FlipCase{"Middle", {{1, 1, 1}, {2, 2, 1}, {1, 2, 1}}, 1, 1, {{1, 2, 1}, {1, 0, 2}, {1, 1, 1}}},
        // Camps 3 to 5 and empty cells around it are left alone.
        FlipCase{"OtherCamps", {{0, 3, 0}, {4, 2, 5}, {0, 0, 0}}, 1, 1, {{0, 3, 0}, {4, 0, 5}, {0, 0, 0}}},
        // A cube of camp 3, 4 or 5 is removed and flips just as a lit cube does.
        FlipCase{"CampThree", {{1, 3, 2}, {0, 1, 0}}, 0, 1, {{2, 0, 1}, {0, 2, 0}}},
        FlipCase{"CampFour", {{1, 4, 2}, {0, 1, 0}}, 0, 1, {{2, 0, 1}, {0, 2, 0}}},
        FlipCase{"CampFive", {{1, 5, 2}, {0, 1, 0}}, 0, 1, {{2, 0, 1}, {0, 2, 0}}},
        // One row: no cell above or below is read.
        FlipCase{"OneRow", {{1, 2, 1}}, 0, 1, {{2, 0, 2}}}, FlipCase{"OneCell", {{2}}, 0, 0, {{0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rules, ATapOnAnEmptyCellOrADarkCubeOnlyCountsDownAndJudges) {
  Start(FromGrid({{1, 0, 2}, {2, 2, 2}}));
  const Grid before = rules().maptype;
  for (auto [r, c] : {std::pair{0, 1}, std::pair{0, 0}}) {
    const int count = rules().cubenum;
    rules().Rule1Click(r, c);
    EXPECT_EQ(rules().maptype, before);
    EXPECT_EQ(rules().cubenum, count - 1);
  }
  EXPECT_EQ(Ticks(), 0);
  EXPECT_EQ(LiveCubes().size(), 5u);
  EXPECT_EQ(game().overCalls, 0);
  EXPECT_EQ(game().nextLevelShown, 0);
}

TEST_F(Rules, TheCountIncludesDarkCubesAndAllMustGoToWin) {
  // Three lit and two dark: each removal turns the dark cube beside it on.
  Start(FromGrid({{2, 1, 2, 1, 2}}));
  EXPECT_EQ(rules().cubenum, 5);
  for (auto [c, left] : {std::pair{0, 4}, {1, 3}, {2, 2}, {3, 1}}) {
    rules().Rule1Click(0, c);
    EXPECT_EQ(rules().cubenum, left);
    EXPECT_EQ(game().nextLevelShown, 0) << "won with " << left << " cubes left";
    EXPECT_EQ(game().overCalls, 0);
  }
  rules().Rule1Click(0, 4);
  EXPECT_EQ(rules().cubenum, 0);
  // Within the same tap, with no delay and no loss.
  EXPECT_EQ(game().nextLevelShown, 1);
  EXPECT_EQ(game().overCalls, 0);
  EXPECT_TRUE(game().nextNode->activeSelf());
}

struct LossCase {
  const char* name;
  Grid board;
  int row, col;
  bool lost;
  bool won = false;
};

class LossTest : public Rules, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossTest, IsLostAtOnceWhenNoCubeOfCampTwoOrThreeIsLeft) {
  const LossCase& c = GetParam();
  Start(FromGrid(c.board));
  rules().Rule1Click(c.row, c.col);
  EXPECT_EQ(game().overCalls, c.lost ? 1 : 0);
  EXPECT_EQ(game().gameOver->activeSelf(), c.lost);
  EXPECT_EQ(game().nextLevelShown, c.won ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, LossTest,
                         ::testing::Values(
                             // The lit cube's removal turns its lit neighbour dark: only dark cubes stay.
                             LossCase{"OnlyDarkLeft", {{2, 2, 0, 1}}, 0, 0, true},
                             // Camps 4 and 5 can be tapped but do not count as a move left.
                             LossCase{"OnlyFourAndFiveLeft", {{2, 0, 4, 5}}, 0, 0, true},
                             LossCase{"DarkFourAndFiveLeft", {{2, 2, 4}, {5, 0, 0}}, 0, 0, true},
                             LossCase{"ACampThreeLeft", {{2, 0, 4, 3}}, 0, 0, false},
                             LossCase{"ALitCubeMadeByTheTap", {{2, 1, 4}}, 0, 0, false},
                             LossCase{"TheLastCube", {{2}}, 0, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rules, BelowZeroNeitherTestReports) {
  Start(FromGrid({{2, 0}}));
  rules().Rule1Click(0, 0);
  ASSERT_EQ(game().nextLevelShown, 1);
  for (int i = 0; i < 3; ++i) rules().Rule1Click(0, 1);
  EXPECT_EQ(rules().cubenum, -3);
  EXPECT_EQ(game().nextLevelShown, 1);
  EXPECT_EQ(game().overCalls, 0);
}

TEST_F(Rules, SetMapStartsAnEmptyBoard) {
  Start(FromGrid({{2, 3}, {1, 4}}));
  rules().SetMap(3, 1);
  EXPECT_EQ(rules().maxrow, 3);
  EXPECT_EQ(rules().maxcol, 1);
  EXPECT_EQ(rules().maptype, (Grid{{0}, {0}, {0}}));
  EXPECT_EQ(rules().cubenum, 0);
  for (const auto& row : rules().maptr)
    for (const auto& ref : row) EXPECT_FALSE(ref);
}

TEST_F(Rules, StartDropThrowsEveryCubeUpAndSettlesItInItsCell) {
  // 3 rows, 4 columns: hc = 2, hr = -3 / 2 = -1 (truncated toward zero).
  Start(Level(3, 4, {{0, 0, "2"}, {0, 3, "1"}, {2, 1, "5"}, {1, 2, "3"}}));
  struct Cube {
    eng::GameObject* obj;
    float x, z;
  };
  std::vector<Cube> cubes;
  for (auto [r, c] : {std::pair{0, 0}, {0, 3}, {2, 1}, {1, 2}})
    cubes.push_back({CubeAt(r, c), static_cast<float>(c), -static_cast<float>(r)});
  CubeAt(2, 1)->SetActive(false);
  rules().StartDrop();
  for (const Cube& c : cubes) {
    EXPECT_NEAR(c.obj->localPosition().x, (c.x - 2) * 3 + 2, 1e-5);
    EXPECT_NEAR(c.obj->localPosition().y, 2, 1e-5);
    EXPECT_NEAR(c.obj->localPosition().z, (c.z + 1) * 3 - 1, 1e-5);
    EXPECT_TRUE(c.obj->activeSelf());
  }
  // The orientations are drawn at random, each cube its own.
  for (size_t i = 0; i < cubes.size(); ++i) {
    EXPECT_LT(std::abs(eng::Dot(cubes[i].obj->rotation(), eng::Quat{})), 0.9999f) << i;
    if (i) {
      EXPECT_LT(std::abs(eng::Dot(cubes[i].obj->rotation(), cubes[0].obj->rotation())), 0.9999f) << i;
    }
  }
  session().Step(61);
  for (const Cube& c : cubes) {
    EXPECT_NEAR(c.obj->position().x, c.x, 1e-4);
    EXPECT_NEAR(c.obj->position().y, 0, 1e-4);
    EXPECT_NEAR(c.obj->position().z, c.z, 1e-4);
    const eng::Vec3 e = c.obj->rotation().EulerAngles();
    for (float a : {e.x, e.y, e.z}) EXPECT_NEAR(std::min(a, 360 - a), 0, 0.05f);
  }
  EXPECT_FALSE(scene().tweens().HasRunning());
}

}  // namespace
