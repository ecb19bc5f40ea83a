// The generator's constraints for boards of rooms that make one puzzle, and
// for the look-ahead player's chance, on seeded runs.
#include <gtest/gtest.h>

#include "app/cli/Generate.h"
#include "flow/GameData.h"
#include "levels/ArrowModel.h"
#include "levels/LevelMaker.h"
#include "levels/PlayerModels.h"

namespace {

cli::GenerateOptions TwoRooms(uint64_t seed) {
  cli::GenerateOptions o;
  o.arrow.rows = 7;
  o.arrow.cols = 9;
  o.arrow.roomRows = 1;
  o.arrow.roomCols = 2;
  o.arrow.groups = 3;
  o.arrow.maxGroupSize = 2;
  o.arrow.walls = 1;
  o.arrow.facing = 1;
  o.count = 3;
  o.tries = 400;
  o.playouts = 20;
  o.seed = seed;
  return o;
}

size_t RoomsApart(const std::string& text) { return model::ArrowRooms(model::ParseArrowLevel(text, "level")).size(); }

TEST(GeneratorConstraints, RoomsThatMeetThroughGapsOrBombsAreOnePuzzle) {
  // Walled apart, the two rooms of this recipe are two puzzles.
  cli::GenerateOptions apart = TwoRooms(5);
  for (const auto& g : cli::GenerateLevels(apart)) EXPECT_EQ(RoomsApart(g.text), 2u) << g.text;
  cli::GenerateOptions gaps = TwoRooms(5), bombs = TwoRooms(6);
  gaps.arrow.gaps = 2;
  bombs.arrow.wallBombs = 1;
  for (cli::GenerateOptions* o : {&gaps, &bombs}) {
    o->maxRoomsApart = 1;
    const auto levels = cli::GenerateLevels(*o);
    ASSERT_EQ(levels.size(), 3u);
    for (const auto& g : levels) {
      EXPECT_EQ(RoomsApart(g.text), 1u) << g.text;
      EXPECT_EQ(g.players.rooms.size(), 1u);
    }
  }
  // An opening in one stretch of wall joins just the two rooms beside it.
  cli::GenerateOptions four = TwoRooms(7);
  four.arrow.rows = four.arrow.cols = 11;
  four.arrow.roomRows = four.arrow.roomCols = 2;
  four.arrow.groups = 2;
  four.arrow.facing = 0;
  four.arrow.crossGaps = 1;
  const auto joined = cli::GenerateLevels(four);
  ASSERT_EQ(joined.size(), 3u);
  for (const auto& g : joined) EXPECT_EQ(RoomsApart(g.text), 3u) << g.text;
  GameData::GetInstance()->Reset();
}

TEST(GeneratorConstraints, NoRoomIsWonByAnyOrderAndTheLookAheadChanceIsInRange) {
  cli::GenerateOptions o = TwoRooms(9);
  o.arrow.groups = 4;
  o.arrow.facing = 2;
  o.tries = 2000;
  o.noFreeRoom = true;
  o.minLookAheadPct = 20;
  o.maxLookAheadPct = 70;
  const auto levels = cli::GenerateLevels(o);
  ASSERT_EQ(levels.size(), 3u);
  for (const auto& g : levels) {
    ASSERT_TRUE(g.players.level.complete);
    EXPECT_GE(g.players.level.lookAhead, 0.195) << g.text;
    EXPECT_LE(g.players.level.lookAhead, 0.705) << g.text;
    for (const auto& room : g.players.rooms) EXPECT_LT(room.random, 1) << g.text;
  }
  // Without the constraint the same seed makes rooms that any order wins.
  cli::GenerateOptions loose = o;
  loose.noFreeRoom = false;
  loose.minLookAheadPct = 0;
  loose.maxLookAheadPct = 100;
  bool someFree = false;
  for (const auto& g : cli::GenerateLevels(loose))
    for (const auto& room : cli::MeasurePlayers(g.text, 1, 100000).rooms) someFree = someFree || room.random >= 1;
  EXPECT_TRUE(someFree);
  GameData::GetInstance()->Reset();
}

// Two rooms side by side joined through one opening, as the big boards are
// joined two by two; "closed" is the same board with its openings walled up.
cli::GenerateOptions JoinedPair(uint64_t seed, bool needed) {
  cli::GenerateOptions o = TwoRooms(seed);
  o.arrow.cols = 11;
  o.arrow.groups = 3;
  o.arrow.movingWalls = 1;
  o.arrow.pairs = true;
  o.arrow.pairGaps = 1;
  o.arrow.aimed = 1;
  o.arrow.pairNeeded = o.jointNeeded = o.noFreeRoom = needed;
  o.maxBoards = 20000;
  o.count = 2;
  return o;
}

model::ArrowGrid Closed(const model::ArrowGrid& open) {
  model::ArrowGrid g = open;
  const std::vector<model::RoomRect> rooms = model::WalledRooms(open);
  for (int k = 0; k < g.rows * g.cols; ++k) {
    bool inRoom = false;
    for (const model::RoomRect& q : rooms) inRoom = inRoom || q.Holds(k / g.cols, k % g.cols);
    if (!inRoom) g.codes[static_cast<size_t>(k)] = 5;
  }
  return g;
}

TEST(GeneratorConstraints, JoinedRoomsNeedTheirJointAndNoneIsWonByAnyOrder) {
  for (uint64_t seed : {3, 4}) {
    const auto levels = cli::GenerateLevels(JoinedPair(seed, true));
    ASSERT_EQ(levels.size(), 2u) << "seed " << seed;
    for (const auto& g : levels) {
      const model::ArrowGrid open = model::ParseArrowLevel(g.text, "level");
      ASSERT_EQ(model::WalledRooms(open).size(), 2u) << g.text;
      EXPECT_EQ(RoomsApart(g.text), 1u) << g.text;
      EXPECT_TRUE(g.joints.AllNeeded()) << g.text;
      // Closing the joint changes the outcome: no win, or another par.
      const auto closed = model::SolveArrow(Closed(open), 100000);
      ASSERT_TRUE(closed.won || closed.complete) << g.text;
      EXPECT_TRUE(!closed.won || static_cast<int>(closed.line.size()) != g.measure.par) << g.text;
      // Neither the pair nor, walled apart, either of its rooms is won by every order.
      for (const auto& part : g.players.rooms) EXPECT_LT(part.random, 1) << g.text;
      for (const auto& room : model::MeasureArrowPlayers(Closed(open), 100000).rooms)
        EXPECT_LT(room.random, 1) << g.text;
    }
  }
  // Without the constraint, the same recipe makes pairs that play as well apart.
  bool apartTheSame = false;
  for (const auto& g : cli::GenerateLevels(JoinedPair(3, false))) {
    const auto closed = model::SolveArrow(Closed(model::ParseArrowLevel(g.text, "level")), 100000);
    apartTheSame = apartTheSame || (closed.won && static_cast<int>(closed.line.size()) == g.measure.par);
  }
  EXPECT_TRUE(apartTheSame);
  GameData::GetInstance()->Reset();
}

}  // namespace
