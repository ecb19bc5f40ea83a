// Every shipped arrow-mode level can be won: each has a winning line of taps
// (found with `arrowcubes solve`), played here through the real game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "app/cli/Solve.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Store.h"
#include "flow/GameData.h"

namespace {

const std::map<int, const char*> kSolutions = {
    {1, "1,1 2,3 3,1"},
    {2, "1,1 3,1 5,0"},
    {3, "1,1 3,1 4,3 1,4 1,3"},
    {4, "1,1 2,4 4,1 5,2"},
    {5, "1,1 1,5 2,1 2,3 4,3"},
    {6, "1,3 4,1 4,5"},
    {7, "1,1 1,5 4,1 4,4"},
    {8, "1,1 2,3 1,6 4,6 5,1"},
    {9, "1,1 4,3 6,6 1,6 6,1"},
    {10, "1,1 6,4 7,7 3,7 1,6 3,1"},
};

std::vector<cli::Tap> Taps(const std::string& line) {
  std::vector<cli::Tap> taps;
  std::istringstream in(line);
  std::string t;
  while (in >> t) taps.push_back(cli::ParseTap(t));
  return taps;
}

class ShippedLevel : public ::testing::TestWithParam<std::pair<const int, const char*>> {
 protected:
  void TearDown() override {
    GameData::GetInstance()->Reset();
    eng::Store::Instance().DeleteAll();
  }
};

TEST_P(ShippedLevel, IsWonByItsLineOfTaps) {
  auto [level, line] = GetParam();
  std::string text = eng::Assets::LoadFile(LocalData::PathFor("map", level));
  std::vector<cli::Tap> taps = Taps(line);
  EXPECT_TRUE(cli::PlayWins(text, taps)) << "level " << level;
  // All but the last tap leave cubes: the line is not longer than it needs.
  taps.pop_back();
  EXPECT_FALSE(cli::PlayWins(text, taps)) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(kSolutions.begin(), kSolutions.end()),
                         [](const auto& info) { return "level" + std::to_string(info.param.first); });

TEST(ShippedLevels, EveryLevelFileHasItsLine) {
  // The scripted levels above 1000 play themselves and are tested through sim.
  std::regex name("map([0-9]+)\\.csv");
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(eng::Assets::Root() / "maps")) {
    std::smatch m;
    std::string file = entry.path().filename().string();
    if (!std::regex_match(file, m, name)) continue;
    int level = std::stoi(m[1]);
    if (level > 1000) continue;
    ++count;
    EXPECT_TRUE(kSolutions.count(level)) << file << " has no winning line in this test";
  }
  EXPECT_EQ(count, static_cast<int>(kSolutions.size()));
}

TEST(Solver, FindsTheShortestWinAndKnowsADeadlock) {
  // The right cube stops in front of the down cube; its arrival bump knocks that
  // one into the border wall, and a second tap sends it off the board.
  cli::SolveResult r = cli::SolveLevel("h\nh,3,0,4\nh,0,0,0", 4, 100);
  ASSERT_TRUE(r.taps);
  EXPECT_EQ(r.taps->size(), 2u);
  // Two cubes that face each other away from any wall can never leave.
  EXPECT_FALSE(cli::SolveLevel("h\nh,0,3,1,0", 6, 100).taps);
  GameData::GetInstance()->Reset();
}

}  // namespace
