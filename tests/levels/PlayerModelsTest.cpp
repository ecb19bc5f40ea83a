#include "levels/PlayerModels.h"

#include <gtest/gtest.h>

#include "levels/LevelMaker.h"

namespace {

model::LevelPlayers Light(const char* level, int lookAhead = model::kLookAheadTaps) {
  return model::MeasureLightPlayers(model::ParseLightLevel(level, "level"), 100000, lookAhead);
}

// Three lit cubes in a row: the middle one first darkens both ends with nothing
// left to light them (lost at once); an end first always wins (the other end
// lights the middle again). Random: 2 of 3 first taps win.
TEST(PlayerModels, ThreeInARowLosesOnlyToTheMiddleTap) {
  const model::PlayerChances p = Light("h\nh,2,2,2").level;
  ASSERT_TRUE(p.complete);
  EXPECT_DOUBLE_EQ(p.random, 2.0 / 3);
  EXPECT_DOUBLE_EQ(p.lookAhead, 1);    // the lost board is seen and avoided
  EXPECT_DOUBLE_EQ(p.neverStrand, 1);  // the middle tap leaves two dark cubes alone
  EXPECT_EQ(p.par, 3);
  EXPECT_EQ(p.line, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {0, 1}}));
  EXPECT_EQ(p.lateDecisions, 0);  // the loss shows at once
  EXPECT_DOUBLE_EQ(model::PlayerChances::Restarts(p.random), 0.5);
}

// Lit, lit, dark, lit. The first end wins whatever follows; the last end
// leaves three lit in a row, won unless the middle is tapped; the second cube
// leaves two taps that both lose at once. A player looking one tap ahead sees
// the loss only after the second cube, so takes it a third of the time.
TEST(PlayerModels, TheHorizonDecidesWhichLossesArePassedBy) {
  const model::PlayerChances one = Light("h\nh,2,2,1,2", 1).level, three = Light("h\nh,2,2,1,2").level;
  EXPECT_DOUBLE_EQ(one.lookAhead, 2.0 / 3);
  EXPECT_DOUBLE_EQ(three.lookAhead, 1);
  EXPECT_DOUBLE_EQ(three.random, (1 + 0 + 2.0 / 3) / 3);
  EXPECT_DOUBLE_EQ(three.neverStrand, 1);  // the second cube leaves the first one dark alone
  EXPECT_EQ(three.par, 4);
  // Four lit in a row cannot be won: no player wins, and there is no par.
  const model::PlayerChances dead = Light("h\nh,2,2,2,2").level;
  EXPECT_EQ(dead.random + dead.lookAhead + dead.neverStrand, 0);
  EXPECT_EQ(dead.par, 0);
}

TEST(PlayerModels, TooManyBoardsLeaveTheFiguresUndecided) {
  const model::LevelPlayers lp = model::MeasureLightPlayers(model::ParseLightLevel("h\nh,2,2,2\nh,2,2,2", "level"), 5);
  EXPECT_FALSE(lp.level.complete);
}

// What the never-strand player counts as locked for good: groups that stop
// each other with no gap, unless a blast, a moving wall or a group that can
// still move may reach them.
TEST(PlayerModels, LockedCubesAreThoseNothingCanFree) {
  const struct {
    const char* level;
    int locked;
  } cases[] = {
      {"h\nh,0,3,1,0", 2},                   // face to face
      {"h\nh,3,0,1", 0},                     // a gap: not yet
      {"h\nh,0,3,1,0\nh,0,0,11,0", 0},       // a bomb beside may blast them
      {"h\nh,0,3,1\nh,0,0,0\nh,0,0,6:2", 0}, // a moving wall heads up through one
      {"h\nh,0,3,1\nh,0,0,0\nh,0,2,0", 0},   // a group heading at them may knock one loose
      {"h\nh,3,3,1,0\nh,0,0,0,0", 3},        // a group of two locked by one cube
      {"h\nh,3,0,0\nh,0,3,1", 2},            // one pair locked, a free cube beside
  };
  for (const auto& c : cases)
    EXPECT_EQ(model::LockedCubes(model::ArrowBoard(model::ParseArrowLevel(c.level, "level"))), c.locked) << c.level;
  // Light mode: a dark cube with no neighbour can never be lit.
  EXPECT_EQ(model::LockedCubes(model::LightBoard(model::ParseLightLevel("h\nh,1,0,2\nh,0,0,1", "level"))), 1);
}

// Two rooms joined through an opening at (2, 3). On the right, a down cube
// and an up cube stop each other for good unless the left room's right-moving
// wall comes through the opening and runs over the up cube; the down cube then
// leaves. The down-moving wall above stops in that path (a fixed wall below
// it), and once it has moved nothing can win. Random: half the first taps win;
// the look-ahead player sees the dead end two taps on; the never-strand player
// does not (the right-moving wall still points at the pair).
TEST(PlayerModels, APairOfRoomsJoinedThroughAnOpeningIsOnePuzzle) {
  const char* level =
      "h\n"
      "h,0,0,0,5,0,0,0\n"
      "h,0,0,6:4,5,0,4,0\n"
      "h,6:3,0,0,0,0,2,0\n"
      "h,0,0,5,5,0,0,0";
  const model::ArrowGrid grid = model::ParseArrowLevel(level, "level");
  const model::LevelPlayers lp = model::MeasureArrowPlayers(grid, 1000);
  ASSERT_EQ(lp.rooms.size(), 1u) << "one puzzle, not two";
  const model::PlayerChances& p = lp.level;
  ASSERT_TRUE(p.complete);
  EXPECT_EQ(p.boards, 7);
  EXPECT_DOUBLE_EQ(p.random, 0.5);
  EXPECT_DOUBLE_EQ(p.lookAhead, 1);
  EXPECT_DOUBLE_EQ(p.neverStrand, 0.5);
  EXPECT_EQ(p.par, 2);
  EXPECT_EQ(p.line, (std::vector<std::pair<int, int>>{{2, 0}, {1, 5}}));

  // The opening walled up: the pair on the right can never be won.
  model::ArrowGrid closed = grid;
  closed.codes[2 * 7 + 3] = 5;
  const model::LevelPlayers apart = model::MeasureArrowPlayers(closed, 1000);
  EXPECT_EQ(apart.level.par, 0);
  EXPECT_EQ(apart.level.random + apart.level.lookAhead + apart.level.neverStrand, 0);

  // The joint, as the generator and the report see it.
  const std::vector<model::RoomRect> rooms = model::WalledRooms(grid);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].w, 3);
  EXPECT_EQ(rooms[1].c0, 4);
  const model::RoomJoints j = model::MeasureJoints(grid, 1000);
  ASSERT_EQ(j.parts.size(), 1u);
  EXPECT_EQ(j.parts[0].rooms, 2);
  EXPECT_EQ(j.parts[0].par, 2);
  EXPECT_FALSE(j.parts[0].apartWon);
  EXPECT_TRUE(j.parts[0].needed());
  EXPECT_TRUE(j.AllNeeded());
  EXPECT_FALSE(model::MeasureJoints(closed, 1000).AllNeeded()) << "walled apart, nothing joins the rooms";
}

}  // namespace
