// Every shipped light-mode level can be won: assets/maps2/solutions.txt holds
// a winning line of taps for each, played here through the real game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli/Options.h"
#include "app/setup/PlaySession.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/LightRule.h"
#include "support/FreshLaunch.h"

namespace {

// "N: ROW,COL ROW,COL ..." per line; blank lines are skipped.
std::map<int, std::vector<cli::Tap>> Solutions() {
  std::map<int, std::vector<cli::Tap>> out;
  std::istringstream in(eng::Assets::LoadFile("maps2/solutions.txt"));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The set includes \r because getline leaves it at the end of a CRLF line.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      // A line without a colon fails the test but does not stop the reading, so the levels after
      // it are still collected.
      ADD_FAILURE() << "solutions.txt line " << number << ": no ':' after the level number";
      continue;
    }
    const int level = cli::ParseInt("level", line.substr(0, colon), 1, 1000000);
    EXPECT_FALSE(out.count(level)) << "solutions.txt line " << number << ": level " << level << " again";
    std::istringstream taps(line.substr(colon + 1));
    std::string t;
    // operator[] makes the entry even when no tap follows, so a bare "7:" shows up as a level with
    // an empty list and not as a missing level.
    std::vector<cli::Tap>& list = out[level];
    while (taps >> t) list.push_back(cli::ParseTap(t));
  }
  return out;
}

struct Played {
  bool won = false, lost = false;
  int cubesLeft = 0;
};

// Each tap when the board rests, through the screen point of its cell.
Played Play(const std::string& text, const std::vector<cli::Tap>& taps) {
  // GameData and LightRule are shared through GetInstance and each level is played twice, so a
  // FreshLaunch stands on both sides of every game.
  testlevels::FreshLaunch();
  GameData::GetInstance()->nowgamemode = 2;
  setup::PlaySceneOptions opt;
  opt.levelText = text;
  setup::PlaySession s(opt);
  s.Step();
  Played p;
  // The message is built only when the expectation fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(s.scene().errors().empty()) << s.scene().errors().front();
  EXPECT_TRUE(s.RunUntilPlayOpens());
  for (const cli::Tap& t : taps) {
    EXPECT_TRUE(s.RunUntilRest());
    s.TapCell(t.row, t.col);
  }
  EXPECT_TRUE(s.RunUntilRest());
  p.won = s.game()->nextLevelShown > 0;
  p.lost = s.game()->overCalls > 0;
  // Read before the second FreshLaunch, while the shared rule object still holds the end of this
  // game.
  p.cubesLeft = LightRule::GetInstance()->cubenum;
  testlevels::FreshLaunch();
  return p;
}

// The parameter is the value type of the map, so ValuesIn can take the result of Solutions as it
// is.
class ShippedLightLevel : public ::testing::TestWithParam<std::pair<const int, std::vector<cli::Tap>>> {};

TEST_P(ShippedLightLevel, IsWonByItsLineOfTaps) {
  const auto& [level, taps] = GetParam();
  const std::string text = eng::Assets::LoadFile(LocalData::PathFor("map2", level));
  Played all = Play(text, taps);
  EXPECT_TRUE(all.won) << "level " << level << ": " << all.cubesLeft << " cubes left";
  EXPECT_FALSE(all.lost) << "level " << level;
  EXPECT_EQ(all.cubesLeft, 0);
  // Every tap of the line removes a cube: short of the last one, cubes are left.
  std::vector<cli::Tap> shorter(taps.begin(), taps.end() - 1);
  // For a level of five cubes the line has five taps: four must leave one cube and no win, and the
  // fifth none.
  Played most = Play(text, shorter);
  EXPECT_FALSE(most.won) << "level " << level;
  EXPECT_EQ(most.cubesLeft, 1) << "level " << level;
}

// Test names must be unique within a suite, which the map's keys ensure: level 3 runs as "level3".
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLightLevel, ::testing::ValuesIn(Solutions()),
                         [](const auto& info) { return "level" + std::to_string(info.param.first); });

TEST(ShippedLightLevels, EveryLevelFileHasItsLineAndEveryLineItsFile) {
  const std::map<int, std::vector<cli::Tap>> lines = Solutions();
  std::regex name("map([0-9]+)\\.csv");
  std::set<int> files;
  for (const auto& entry : std::filesystem::directory_iterator(eng::Assets::Root() / "maps2")) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    // regex_match must cover the whole name, so solutions.txt in the same directory is passed
    // over.
    if (!std::regex_match(file, m, name)) continue;
    files.insert(std::stoi(m[1]));
    EXPECT_TRUE(lines.count(std::stoi(m[1]))) << file << " has no line in solutions.txt";
  }
  for (const auto& [level, taps] : lines) {
    EXPECT_TRUE(files.count(level)) << "solutions.txt has a line for level " << level << " but no map"
                                    << level << ".csv";
    EXPECT_FALSE(taps.empty()) << "level " << level;
  }
  // Chapter one at least; the numbers run on without a gap.
  for (int level = 1; level <= 10; ++level) EXPECT_TRUE(files.count(level)) << "map" << level << ".csv";
  // The set is sorted and has no repeats, so with numbers from 1 up the largest equals the count
  // only if none is missing: 1 to 10 and 12 give 12 against 11. An empty set has no last element
  // to read.
  if (!files.empty()) {
    EXPECT_EQ(*files.rbegin(), static_cast<int>(files.size()));
  }
}

}  // namespace
