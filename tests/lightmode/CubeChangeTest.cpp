// The camp cube: its look by camp, the tap on release through its own ray
// cast, and its removal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/LightFixture.h"
#include "support/LevelText.h"

namespace {

using testlevels::Level;

class Camp : public LightFixture {};

// One row of the look table: the camp handed to ChangeCamp, then the tag and material path
// expected from it.
struct LookCase {
  int camp;
  const char* tag;
  const char* material;
};

class CampLook : public Camp, public ::testing::WithParamInterface<LookCase> {};

// ChangeCamp is called directly on a cube that starts in camp 2, with no tap or neighbour
// involved. The number is kept as given even when it has no look of its own: 7 stays 7 in cubetype
// and gives the tag Light7, and only the material falls back.
TEST_P(CampLook, TagAndMaterialFollowTheCamp) {
  const LookCase& c = GetParam();
  Start(Level(1, 1, {{0, 0, "2"}}));
  CubeChange* cube = CampAt(0, 0);
  cube->ChangeCamp(c.camp);
  EXPECT_EQ(cube->cubetype, c.camp);
  EXPECT_EQ(cube->gameObject()->tag, c.tag);
  const eng::Material* want = eng::Resources::Instance().LoadMaterial(c.material);
  ASSERT_NE(want, nullptr);
  auto* renderer = cube->cube->GetComponent<eng::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The name alone would not show a colour, emission or decal left over from the earlier camp.
  EXPECT_EQ(renderer->material().name, want->name);
  EXPECT_EQ(renderer->material().color, want->color);
  EXPECT_EQ(renderer->material().emission, want->emission);
  EXPECT_EQ(renderer->material().decal, want->decal);
}

INSTANTIATE_TEST_SUITE_P(Camps, CampLook,
                         ::testing::Values(LookCase{1, "Light1", "Material/game2/dark"},
                                           LookCase{2, "Light2", "Material/game2/cube1"},
                                           LookCase{3, "Light3", "Material/game2/cube2"},
                                           LookCase{4, "Light4", "Material/game2/cube3"},
                                           LookCase{5, "Light5", "Material/game2/cube4"},
                                           // Any other tag looks dark.
                                           LookCase{7, "Light7", "Material/game2/dark"},
                                           LookCase{0, "Light0", "Material/game2/dark"}));

// Removing the middle cube turns both neighbours from camp 1 to camp 2, whose material is cube1.
// The looks are checked right after the tap, without waiting for the fall to end.
TEST_F(Camp, EachCubeKeepsItsOwnLookWhenAnotherChanges) {
  Start(Level(1, 3, {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "1"}}));
  session().TapCell(0, 1);
  // Both dark cubes turned lit, each on its own renderer.
  for (int c : {0, 2}) {
    EXPECT_EQ(CampAt(0, c)->cube->GetComponent<eng::MeshRenderer>()->material().name, "cube1");
    // The component's own cube reference must be the object the rule grid holds for that cell.
    EXPECT_EQ(CampAt(0, c)->cube.get(), CubeAt(0, c));
  }
}

// Press and release are queued apart, with five frames between them. The release takes the tapped
// cell from 2 to 0 and its lit neighbour from 2 to 1; cubenum drops only from 2 to 1, because a
// darkened cube still counts.
TEST_F(Camp, ATapCountsOnRelease) {
  Start(Level(1, 2, {{0, 0, "2"}, {0, 1, "2"}}));
  const eng::Vec2 at = session().CellScreenPoint(0, 0);
  scene().input().QueuePress(at);
  session().Step(5);
  EXPECT_EQ(rules().maptype[0][0], 2) << "a press alone took the cube";
  scene().input().QueueRelease(at);
  session().Step();
  EXPECT_EQ(rules().maptype[0][0], 0);
  EXPECT_EQ(rules().maptype[0][1], 1);
  EXPECT_EQ(rules().cubenum, 1);
}

// The row 1, 2, 3 is tapped left, middle, left. Only the last two taps remove a cube, so cubenum
// ends at 1.
TEST_F(Camp, ADarkCubeIgnoresTapsUntilANeighbourTurnsItOn) {
  Start(Level(1, 3, {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "3"}}));
  Tap(0, 0);
  EXPECT_EQ(rules().maptype[0][0], 1);
  EXPECT_EQ(rules().cubenum, 3);
  Tap(0, 1);
  ASSERT_EQ(rules().maptype[0][0], 2);
  Tap(0, 0);
  EXPECT_EQ(rules().maptype[0][0], 0);
  EXPECT_EQ(rules().cubenum, 1);
}

TEST_F(Camp, ReleasesThatAreNotTapsOnACubeDoNothing) {
  Start(Level(2, 3, {{0, 0, "2"}, {1, 2, "3"}}));
  auto same = [&] {
    EXPECT_EQ(rules().cubenum, 2);
    EXPECT_EQ(rules().maptype[0][0], 2);
    EXPECT_EQ(rules().maptype[1][2], 3);
  };
  // Over an empty cell, and off the board.
  Tap(0, 2);
  scene().input().QueueTap({3, 3});
  session().Step();
  same();
  // While a menu panel is open.
  GameData::GetInstance()->gamesuspend = true;
  Tap(0, 0);
  same();
  GameData::GetInstance()->gamesuspend = false;
  // While play is closed.
  GameData::GetInstance()->gamestart = false;
  Tap(1, 2);
  same();
  // With both flags back, the same tap on the same cell takes the cube, which shows that the
  // closed flag was what held it back.
  GameData::GetInstance()->gamestart = true;
  Tap(1, 2);
  EXPECT_EQ(rules().cubenum, 1);
}

TEST_F(Camp, AFallingCubeTakesNoMoreTaps) {
  // Two lit cubes far apart: a second release over the first while it falls
  // used to count it again, and the level was won with a cube on the board.
  Start(Level(1, 4, {{0, 0, "2"}, {0, 3, "2"}}));
  eng::GameObject* first = CubeAt(0, 0);
  const eng::Vec2 at = session().CellScreenPoint(0, 0);
  // TapCell rather than Tap: Tap runs on until the board rests, and the fall would be over before
  // the second release.
  session().TapCell(0, 0);
  ASSERT_EQ(rules().cubenum, 1);
  for (int frame = 0; frame < 4; ++frame) {
    // The release does reach the falling cube.
    eng::Ray ray = eng::Camera::Main(scene())->ScreenPointToRay(at);
    auto hit = scene().physics().Raycast(ray, 1000, eng::layers::Mask(eng::layers::kDefault));
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->object, first);
    scene().input().QueueTap(at);
    session().Step();
  }
  // Counting the first cube twice would bring cubenum to 0 while the cube at (0, 3) still stands,
  // so the win may come only with the last tap.
  EXPECT_EQ(rules().cubenum, 1);
  EXPECT_EQ(game().nextLevelShown, 0);
  EXPECT_EQ(rules().maptype[0][3], 2);
  Tap(0, 3);
  EXPECT_EQ(game().nextLevelShown, 1);
}

TEST_F(Camp, TheRemovalTumblesDownRisesSinksAndGoes) {
  // A frame time that divides the waits, so the timing reads plainly.
  Start(Level(3, 4, {{2, 3, "2"}}), 1080, 1920, 0.01f);
  eng::GameObject* cube = CubeAt(2, 3);
  // Tested before each use of the raw pointer in the loop below, since the object goes away during
  // it.
  const eng::Ref<eng::GameObject> alive(cube);
  // a = (3 - 2) * 0.5; the cube starts at (3, 0, -2).
  const eng::Vec3 e1{0.5f, -10, 0.5f}, e2{0.5f, -9, 0.5f}, e3{0.5f, -12, 0.5f};
  const eng::Vec3 start = cube->localPosition();
  // From (3, 0, -2) to (0.5, -10, 0.5) in twenty parts is (-0.125, -0.5, 0.125) a step, so the
  // cube should stand at (2.875, -0.5, -1.875) right after the click.
  const eng::Vec3 step = (e1 - start) / 20.0f;
  const double t0 = scene().time();
  eng::AudioLog::Instance().Clear();
  // The rule is called directly instead of through a tap, so no frame passes between t0 and the
  // checks of the first step.
  rules().Rule1Click(2, 3);
  // The first step is made at once, with the click.
  EXPECT_NEAR(cube->localPosition().x, start.x + step.x, 1e-4);
  EXPECT_NEAR(cube->localPosition().y, start.y + step.y, 1e-4);
  EXPECT_NEAR(cube->localPosition().z, start.z + step.z, 1e-4);
  auto near = [](const eng::Vec3& a, const eng::Vec3& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
  };
  double atE1 = -1, atE2 = -1, gone = -1;
  bool turned = false;
  eng::Vec3 last = start;
  // The three seconds only bound the loop: a point never reached, or a cube never removed, leaves
  // its time at -1 and fails the checks below.
  while (scene().time() - t0 < 3) {
    session().Step();
    const double t = scene().time() - t0;
    if (!alive || alive->isDestroyed()) {
      gone = t;
      break;
    }
    last = cube->position();
    if (atE1 < 0 && near(last, e1)) atE1 = t;
    if (atE1 >= 0 && atE2 < 0 && near(last, e2)) atE2 = t;
    // Checked once, between reaching e2 at about 0.9 s and the removal at about 1.4 s. Euler
    // angles are read here as 0 to 360, so -15 appears as 345 and a y turn of -20 as 340, hence
    // the two accepted ranges for y.
    if (!turned && t > 1.05) {
      turned = true;
      // The turn: (-15, r, -15) with r within 30 degrees of 0.
      const eng::Vec3 e = cube->localRotation().EulerAngles();
      EXPECT_NEAR(e.x, 345, 0.1);
      EXPECT_NEAR(e.z, 345, 0.1);
      EXPECT_TRUE(e.y <= 30.01f || e.y >= 329.99f) << e.y;
    }
  }
  EXPECT_NEAR(atE1, 0.57, 0.025) << "twenty steps of 0.03 s, the first at once";
  EXPECT_NEAR(atE2, 0.6 + 0.3, 0.025);
  EXPECT_NEAR(gone, 1.4, 0.025);
  // Seen last on its way into the last point.
  EXPECT_NEAR(last.x, e3.x, 1e-3);
  // Only y differs between e2 and e3, so it gets the wider tolerance: the last position seen may
  // be just short of -12.
  EXPECT_NEAR(last.y, e3.y, 0.02);
  EXPECT_NEAR(last.z, e3.z, 1e-3);
  EXPECT_TRUE(turned);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("cubeclick"), 1);
}

// The empty cell between the cubes keeps either removal from changing the other's camp. The second
// tap comes while the first cube is still falling, and neither fall may hold up or cut short the
// other.
TEST_F(Camp, TwoRemovalsInQuickSuccessionFallTogether) {
  Start(Level(1, 3, {{0, 0, "3"}, {0, 2, "3"}}));
  eng::GameObject* a = CubeAt(0, 0);
  eng::GameObject* b = CubeAt(0, 2);
  eng::AudioLog::Instance().Clear();
  session().TapCell(0, 0);
  session().Step(3);
  session().TapCell(0, 2);
  EXPECT_TRUE(a->GetComponent<CubeChange>()->isRemoving());
  EXPECT_TRUE(b->GetComponent<CubeChange>()->isRemoving());
  session().Step(10);
  EXPECT_LT(a->position().y, -1);
  EXPECT_LT(b->position().y, -0.5f);
  EXPECT_FALSE(a->isDestroyed());
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("cubeclick"), 2);
  // The win is shown while the first cube still exists, so it does not wait for the falls to end.
  EXPECT_EQ(game().nextLevelShown, 1);
}

}  // namespace
