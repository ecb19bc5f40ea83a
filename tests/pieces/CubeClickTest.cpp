// The arrow cube through frames: taps and their gates, knocks between groups,
// wall contacts and deaths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "flow/GameData.h"
#include "support/BoardFixture.h"

namespace {

using CubeClickTaps = BoardFixture;

TEST_F(CubeClickTaps, ATapSlidesTheTappedCubesGroupOnly) {
  // Code 3 moves right. The tapped cube has two free cells before the cube in column 3, so it ends
  // in column 2. The 3 in the last row touches it only at a corner and so belongs to another
  // group.
  Build("h\nh,0,0,0,0\nh,3,0,0,1\nh,0,3,0,0");
  CubeGrounp* tapped = GroupAt(1, 0);
  CubeGrounp* other = GroupAt(2, 1);
  Tap(1, 0);
  Frames();
  EXPECT_TRUE(tapped->ismove);
  EXPECT_TRUE(tapped->istrigger);
  EXPECT_TRUE(board.isplayaction);
  EXPECT_EQ(Codes(), "0,0,0,0\n0,0,3,1\n0,3,0,0") << "the grids already show the end of the slide";
  EXPECT_FALSE(other->ismove) << "the other right cube is another group";
}

TEST_F(CubeClickTaps, TapsAreRefusedWhileTheBoardIsBusyAMenuIsOpenOrBeforePlay) {
  struct Row {
    const char* what;
    bool isplayaction, gamesuspend, gamestart;
  };
  const Row rows[] = {
      {"a move under way", true, false, true},
      {"a menu panel open", false, true, true},
      {"the opening drop", false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Clear();
    // Code 1 moves left and its way is free, so a tap that got through would empty the cell and
    // change the codes. The flags are set after Build, so the values of the row are the last ones
    // written.
    Build("h\nh,0,1,0");
    board.isplayaction = r.isplayaction;
    GameData::GetInstance()->gamesuspend = r.gamesuspend;
    GameData::GetInstance()->gamestart = r.gamestart;
    Tap(0, 1);
    Frames();
    EXPECT_EQ(Codes(), "0,1,0");
    EXPECT_FALSE(GroupAt(0, 1)->istrigger);
    EXPECT_FALSE(GroupAt(0, 1)->ismove);
  }
}

TEST_F(CubeClickTaps, AGroupTakesNoTapFromItsTapUntilItsArrivalBumpEnds) {
  // The two cubes of code 1 form one group heading left. The lower one has a single free cell
  // before the 2 in column 1, so the whole group moves one cell, to column 2.
  Build("h\nh,0,0,0,0\nh,0,0,0,1\nh,0,2,0,1");
  CubeGrounp* group = GroupAt(1, 3);
  Tap(1, 3);
  Frames();
  ASSERT_TRUE(group->ismove);
  const std::string afterTap = Codes();
  const eng::Vec3 end = group->moveend;
  // The grid already shows the end of the slide, but one frame in the lower cube has hardly left
  // column 3, so the tap is aimed there.
  Tap(2, 3);
  Frames();
  EXPECT_EQ(Codes(), afterTap) << "a tap on the sliding group does nothing";
  EXPECT_EQ(group->moveend, end);
  while (group->ismove) Frames();
  // Two locks end at different times: isplayaction holds the whole board and is released on
  // arrival, while istrigger holds this group alone until its bump is over.
  EXPECT_FALSE(board.isplayaction) << "arrival opens taps for other groups";
  EXPECT_TRUE(group->istrigger);
  Tap(1, 2);
  Frames();
  EXPECT_EQ(Codes(), afterTap) << "the bumping group refuses the tap";
  Run(0.4f);
  EXPECT_FALSE(group->istrigger);
  Tap(1, 2);
  Frames();
  EXPECT_TRUE(group->istrigger) << "after the bump the group takes taps again (a blocked one here)";
}

using CubeClickDeaths = BoardFixture;

TEST_F(CubeClickDeaths, AFreeGroupEmptiesItsCellsAtOnceAndEachCubeDiesAtTheFirstWallInItsWay) {
  // A wall, code 5, does not block a slide as a cube does. The upper cube dies at the wall in
  // column 1, while the lower one has no wall in its row and goes on to the border.
  Build("h\nh,1,0,0,0\nh,0,5,0,1\nh,0,0,0,1");
  eng::ObjRef wallRow = At(1, 3), freeRow = At(2, 3);
  CubeGrounp* group = GroupAt(1, 3);
  Tap(1, 3);
  Frames();
  EXPECT_EQ(Codes(), "1,0,0,0\n0,5,0,0\n0,0,0,0") << "a group that leaves the board leaves no cell";
  // The cells are freed by the tap but the count only by each death, so it is still 3 here, then
  // 2, then 1.
  EXPECT_EQ(board.cubenum, 3);
  while (Alive(wallRow)) Frames();
  EXPECT_EQ(board.cubenum, 2);
  EXPECT_FALSE(board.isplayaction) << "the first death reopens taps";
  EXPECT_TRUE(group->ismove) << "while the rest of the group still slides";
  EXPECT_TRUE(Alive(freeRow));
  Run(2.5f);
  EXPECT_FALSE(Alive(freeRow)) << "the border wall kills the other cube";
  EXPECT_EQ(board.cubenum, 1);
  EXPECT_EQ(Codes(), "1,0,0,0\n0,5,0,0\n0,0,0,0");
  // The next test shows the other case: a cube that dies at rest still has its cell and adds 1 to
  // reshnum.
  EXPECT_EQ(group->reshnum, 0) << "cubes bound off the board are not counted";
}

TEST_F(CubeClickDeaths, TouchingAWallTwiceKillsOnce) {
  Build("h\nh,1,0,0,5\nh,0,0,0,0\nh,0,0,0,1");
  CubeClick* cube = CubeAt(0, 0);
  eng::GameObject* wall = At(0, 3);
  cube->OnTriggerEnter(wall);
  // No frame runs between the two contacts, so the cube object is still there to receive the
  // second one, which must not lower the count again. The cube in the last row keeps the board
  // from being won.
  cube->OnTriggerEnter(wall);
  EXPECT_EQ(board.cubenum, 1);
  EXPECT_EQ(cube->group()->reshnum, 1);
  EXPECT_EQ(Codes(), "0,0,0,5\n0,0,0,0\n0,0,0,1") << "a death at rest clears its cell";
  Frames();
  EXPECT_EQ(Cubes().size(), 1u);
}

TEST_F(CubeClickDeaths, TheLastCubesDeathReportsTheWinAndTakesItsWholeGroup) {
  Build("h\nh,3,3,0");
  // Kept as a reference from the start, since after the second death no cube is left to reach the
  // group through.
  eng::ObjRef group = At(0, 0)->parent();
  CubeAt(0, 0)->cubeDeath(0);
  Frames();
  ASSERT_TRUE(group);
  // One of the two cubes is still alive, so neither the win nor the end of the group may come yet.
  EXPECT_FALSE(manage->IsInvoking("ShowNextLevel"));
  CubeAt(0, 1)->cubeDeath(0);
  EXPECT_TRUE(manage->IsInvoking("ShowNextLevel"));
  EXPECT_EQ(Codes(), "0,0,0");
  Frames();
  EXPECT_FALSE(group) << "the group object goes with its last cube";
  EXPECT_EQ(board.cubenum, 0);
}

TEST_F(CubeClickDeaths, EveryDeathLeavesTheEffectOfItsDirectionForHalfASecond) {
  Build("h\nh,1,2,3,4,11");
  struct Row {
    int col;
    int mark;  // the effect template: death_01 to death_04
  };
  // The effect follows the object passed in, not the cube that makes the call: the cube in column
  // 0 makes all five. The last row is the bomb, which has no direction and gets the effect of code
  // 2.
  for (Row r : {Row{0, 1}, Row{1, 2}, Row{2, 3}, Row{3, 4}, Row{4, 2}}) {
    eng::GameObject* effect = CubeAt(0, 0)->CreateDeathEffect(At(0, r.col));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name, "deathEffect");
    EXPECT_EQ(effect->position(), eng::Vec3(static_cast<float>(r.col), 0.7f, 0));
    auto* ps = effect->FindChild("siwan")->GetComponent<eng::ParticleSystem>();
    EXPECT_EQ(ps->count, r.mark) << "tag " << At(0, r.col)->tag;
    EXPECT_TRUE(ps->isPlaying());
    scene.Destroy(effect);
  }
  // Lets the destroyed effects go first. They all share one name, and the search below must find
  // the one left by cubeDeath.
  Frames();
  eng::ObjRef cube = At(0, 2);
  CubeAt(0, 2)->cubeDeath(0);
  eng::ObjRef effect = grounds->FindChild("deathEffect");
  ASSERT_TRUE(effect) << "under the board container, outside the group";
  // After 0.45 s the effect must still be there and after 0.55 s gone, which brackets its half
  // second.
  Run(0.45f);
  EXPECT_TRUE(effect);
  EXPECT_FALSE(cube);
  Run(0.1f);
  EXPECT_FALSE(effect);
}

TEST_F(CubeClickDeaths, ASlidingCubeCaughtByABlastLeavesNoCubeBehindInTheGrid) {
  Build("h\nh,0,2,0,0,1");
  CubeClick* cube = CubeAt(0, 4);
  board.CubeDrop(0, 4);
  // The cube slides left from column 4 and stops before the 2 in column 1, so its end cell is
  // column 2.
  ASSERT_EQ(At(0, 2), cube->gameObject()) << "its end cell is written at once";
  Frames();
  ASSERT_TRUE(cube->group()->ismove);
  // The blast names the end cell while the cube itself is still on its way there. The second call
  // finds that cell already cleared and must not count the cube again: 2 goes to 1, not 0.
  board.BlastAction(0, 2);
  board.BlastAction(0, 2);
  EXPECT_EQ(board.cubenum, 1) << "counted once";
  EXPECT_EQ(Codes(), "0,2,0,0,0") << "the cell it was heading for is free";
}

using CubeClickKnocks = BoardFixture;

TEST_F(CubeClickKnocks, AKnockPushesTheGroupAwayFromTheOtherCube) {
  struct Row {
    const char* what;
    eng::Vec3 other;   // where the knocking cube stands; this cube is at (1, 0, -1)
    eng::Vec3 nudge;   // the group's offset at the height of its bump
  };
  // Column c and row r stand at (c, 0, -r). The push points from the other cube to this one: a
  // cube at x 0 against this one at x 1 gives +0.18. Where both axes differ only z is used, and
  // (0.6, -1.4) rounds to (1, -1), this cube's own cell, which leaves no direction to push in.
  const Row rows[] = {
      {"from the left", {0, 0, -1}, {0.18f, 0, 0}},
      {"from the right", {2, 0, -1}, {-0.18f, 0, 0}},
      {"from above", {1, 0, 0}, {0, 0, -0.18f}},
      {"from below", {1, 0, -2}, {0, 0, 0.18f}},
      {"z wins over x", {0, 0, 0}, {0, 0, -0.18f}},
      {"rounded onto the same cell", {0.6f, 0, -1.4f}, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Clear();
    Build("h\nh,0,0,0\nh,0,3,0\nh,0,0,0");
    // The name is the same in every row, so the different pushes can come only from the position.
    eng::GameObject* other = scene.CreateObject("leftcube", grounds);
    other->SetPosition(r.other);
    CubeGrounp* group = GroupAt(1, 1);
    CubeAt(1, 1)->OnTriggerEnter(other);
    EXPECT_TRUE(group->istrigger);
    // The bump goes out and comes back within the 30 frames, so the largest offset seen is kept
    // and the end position is checked separately.
    eng::Vec3 peak{};
    for (int i = 0; i < 30; ++i) {
      Frames();
      const eng::Vec3 p = group->gameObject()->position();
      if (p.Length() > peak.Length()) peak = p;
    }
    EXPECT_NEAR(peak.x, r.nudge.x, 1e-4);
    EXPECT_NEAR(peak.z, r.nudge.z, 1e-4);
    EXPECT_EQ(group->gameObject()->position(), eng::Vec3(0, 0, 0));
    EXPECT_FALSE(group->istrigger);
  }
}

TEST_F(CubeClickKnocks, ABusyGroupOrABusyBoardIgnoresKnocks) {
  Build("h\nh,0,0,0\nh,0,3,0\nh,0,0,0");
  eng::GameObject* other = scene.CreateObject("downcube", grounds);
  other->SetPosition({0, 0, -1});
  CubeGrounp* group = GroupAt(1, 1);
  struct Row {
    const char* what;
    bool isplayaction, istrigger, gamestart;
  };
  for (Row r : {Row{"board busy", true, false, true}, Row{"group busy", false, true, true},
                Row{"before play", false, false, false}}) {
    SCOPED_TRACE(r.what);
    // All three flags are written for each row, so only the gate named in the row is closed.
    board.isplayaction = r.isplayaction;
    group->istrigger = r.istrigger;
    GameData::GetInstance()->gamestart = r.gamestart;
    CubeAt(1, 1)->OnTriggerEnter(other);
    // A finished bump also ends at (0, 0, 0), so the position is read after a short run, before a
    // bump would be over.
    Run(0.14f);
    EXPECT_EQ(group->gameObject()->position(), eng::Vec3(0, 0, 0));
  }
}

TEST_F(CubeClickKnocks, ABlockedTapBumpsTowardTheBlockerAndKnocksItsGroup) {
  // The 3 heads right and is stopped at once by the 2 beside it. That 2 heads up, yet it is pushed
  // along x, because a knock follows the positions of the cubes and not their own direction.
  Build("h\nh,0,3,2,0,0");
  CubeGrounp* tapped = GroupAt(0, 1);
  CubeGrounp* knocked = GroupAt(0, 2);
  Tap(0, 1);
  Frames(2);
  EXPECT_FALSE(tapped->ismove) << "a slide of 0 cells arrives at once";
  EXPECT_EQ(Codes(), "0,3,2,0,0");
  // The second bump starts only when the first one makes contact, so the two peaks are tracked
  // separately over the same frames.
  float tappedMax = 0, knockedMax = 0;
  for (int i = 0; i < 40; ++i) {
    Frames();
    tappedMax = std::max(tappedMax, tapped->gameObject()->position().x);
    knockedMax = std::max(knockedMax, knocked->gameObject()->position().x);
  }
  EXPECT_NEAR(tappedMax, 0.18f, 1e-4);
  EXPECT_NEAR(knockedMax, 0.18f, 1e-4) << "the knock is passed on";
  EXPECT_EQ(tapped->gameObject()->position(), eng::Vec3(0, 0, 0));
  EXPECT_EQ(knocked->gameObject()->position(), eng::Vec3(0, 0, 0));
  // A knock only moves the groups for a moment; neither cube dies from it.
  EXPECT_EQ(board.cubenum, 2);
}

}  // namespace

namespace {

using CubeClickSound = BoardFixture;

TEST_F(CubeClickSound, ADeathSoundsAndLeavesACopyOfTheCubesSoundUnderTheBoard) {
  Build("h\nh,1,0,2");
  AudioManager* player = AddSoundPlayer();
  eng::AudioLog::Instance().Clear();
  CubeAt(0, 0)->cubeDeath(0);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("death"), 1);
  eng::GameObject* copy = grounds->FindChild("deathsound");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetComponent<eng::AudioSource>(), nullptr);

  // No frame has run since the first death, so its copy is still under the board and the total
  // stays at 1 unless the silent death adds another.
  player->soundIsOn = false;
  CubeAt(0, 2)->cubeDeath(0);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("death"), 1);
  int copies = 0;
  for (eng::GameObject* o : grounds->children()) copies += o->name == "deathsound";
  EXPECT_EQ(copies, 1) << "no copy while sound is off";
  EXPECT_EQ(board.cubenum, 0) << "the death itself happens";
}

TEST_F(CubeClickSound, ABlockedTapClicksForEveryCubeOfTheGroup) {
  // The two cubes of code 2 head up as one group and the 1 above them is in the way, so one
  // blocked tap gives two clicks, one for each cube.
  Build("h\nh,0,1\nh,0,2\nh,0,2");
  AddSoundPlayer();
  eng::AudioLog::Instance().Clear();
  board.CubeDrop(2, 1);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("cubeclick"), 2);
  // Cleared before the run, so the 0 expected at the end also covers the rest of this bump. The
  // run lets the bump finish before the board is taken down.
  eng::AudioLog::Instance().Clear();
  Run(0.5f);
  Clear();
  // The same group without the cube above it is free to leave the board.
  Build("h\nh,0,2\nh,0,2");
  board.CubeDrop(0, 1);
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("cubeclick"), 0) << "a group that moves does not click";
}

}  // namespace
