// The tools that play levels through the game never use the player's own
// files: a win there once raised the player's saved progress, and the
// player's advertising settings (the consent question of the EU) stopped the
// game from winning the line the search had found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ProgramTest.h"

namespace fs = std::filesystem;

namespace {

class HeadlessTools : public testlevels::ProgramTest {
 protected:
  HeadlessTools() : ProgramTest("arrowcubes-headlesstest-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    for (const char* name : {"ARROWCUBES_STORE", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    fs::create_directories(dir / "config" / "arrowcubes");
    Put("config/arrowcubes/ads.cfg", "location = eu\n");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("ARROWCUBES_STORE", (dir / "player" / "store.txt").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, v] : saved_) {
      if (v)
        ::setenv(name.c_str(), v->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    ProgramTest::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(HeadlessTools, SolveProvesALineWithoutThePlayersStoreOrSettings) {
  const testlevels::Outcome r = Run("solve", "--level-file '" + Put("k.csv", "h\nh,3,0,4\nh,0,0,0").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("proven through the game"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "player")) << "the player's store was written";
}

}  // namespace
