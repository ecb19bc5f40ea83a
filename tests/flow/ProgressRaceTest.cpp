// Progress after a win and after a video unlock: decided on what the store
// holds at the moment of the write, so that it never goes back, neither when
// another copy of the game got further meanwhile nor at the integer limit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "support/FreshLaunch.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// What one copy of the game does: a win of `level`, or (`level` 0) the video
// unlock of `chapter`.
struct Move {
  int level = 0;
  int chapter = 0;
};

void Play(const Move& m, int mode) {
  eng::Scene scene;
  eng::GameObject* obj = scene.CreateObject("GameManage");
  GameData* state = GameData::GetInstance();
  state->nowgamemode = mode;
  if (m.level != 0) {
    state->nowchooselevel = m.level;
    obj->AddComponent<GameManage>()->ShowNextLevel();
  } else {
    auto* chooser = obj->AddComponent<ChooseLevel>();
    chooser->nowgamemode = mode;
    chooser->nownum = m.chapter;
    chooser->AdMessage();
  }
}

struct Row {
  const char* name;
  int mode;
  int stored;  // 0: nothing stored
  Move move;
  int progress;     // afterwards
  int nextToPlay;   // GameData.nowchooselevel afterwards
};

class ProgressAfter : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  void TearDown() override { testlevels::FreshLaunch(); }
};

TEST_P(ProgressAfter, NeverGoesBack) {
  const Row& r = GetParam();
  if (r.stored != 0) PlayerData::GetInstance()->SetLevelInfo(r.stored, r.mode);
  GameData::GetInstance()->nowchooselevel = 0;
  Play(r.move, r.mode);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(r.mode), r.progress);
  if (r.mode == 1) {
    EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo1"), r.progress) << "both keys of mode 1";
  }
  EXPECT_EQ(GameData::GetInstance()->nowchooselevel, r.move.level != 0 ? r.nextToPlay : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressAfter,
    ::testing::Values(Row{"win_at_the_top_opens_the_next", 1, 11, {11, 0}, 12, 12},
                      Row{"win_below_keeps_the_top", 1, 16, {12, 0}, 16, 13},
                      Row{"win_of_a_chapters_last_level_waits_for_the_video", 1, 10, {10, 0}, 10, 10},
                      Row{"video_unlock_opens_the_chapter", 1, 10, {0, 2}, 11, 0},
                      Row{"video_unlock_after_a_copy_went_further", 1, 16, {0, 2}, 16, 0},
                      Row{"video_unlock_in_light_mode", 2, 0, {0, 3}, 21, 0},
                      Row{"win_just_below_the_limit_reaches_it", 1, kMax - 1, {kMax - 1, 0}, kMax, kMax},
                      Row{"win_at_the_limit_stays_there", 1, kMax, {kMax, 0}, kMax, kMax},
                      Row{"video_unlock_beyond_the_limit_stops_there", 2, 5, {0, kMax}, kMax, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies of the game on one store, each winning a level or unlocking a chapter
// at the same moment. Whatever order they come in, one at a time they would
// leave the highest of their results; at once they must leave no less.
TEST(ProgressRace, CopiesWinningAndUnlockingAtOnceNeverLowerIt) {
  const fs::path dir = fs::temp_directory_path() / ("arrowcubes-progress-race-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "store.txt";
  const fs::path saved = eng::Store::Instance().path();
  struct Scenario {
    int start;
    std::vector<Move> copies;
    int serial;  // what every order of them one at a time leaves
  };
  const Scenario scenarios[] = {
      {11, {{15, 0}, {12, 0}, {13, 0}}, 16},
      {10, {{16, 0}, {0, 2}, {12, 0}}, 17},
      {11, {{13, 0}, {0, 3}, {14, 0}, {12, 0}}, 21},
  };
  constexpr int kRounds = 40;
  int below = 0;
  std::string firstBelow;
  for (int round = 0; round < kRounds; ++round) {
    const Scenario& sc = scenarios[round % std::size(scenarios)];
    fs::remove(file);
    eng::Store::Instance().Open(file);
    PlayerData::GetInstance()->SetLevelInfo(sc.start, 1);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> pids;
    for (const Move& m : sc.copies) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(go[1]);
        eng::Store::Instance().Open(file);
        GameData::GetInstance()->Reset();
        char c;
        (void)!::read(go[0], &c, 1);  // all start together
        Play(m, 1);
        ::_exit(0);
      }
      pids.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // end of file releases every copy at once
    for (pid_t pid : pids) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    eng::Store::Instance().Open(file);
    const int progress = PlayerData::GetInstance()->GetLevelInfo(1);
    ASSERT_EQ(eng::Store::Instance().GetInt("levelInfo1"), progress) << "round " << round;
    if (progress < sc.serial && below++ == 0)
      firstBelow = "round " + std::to_string(round) + ": " + std::to_string(progress) + " where one at a time gives " +
                   std::to_string(sc.serial);
  }
  eng::Store::Instance().Open(saved);
  fs::remove_all(dir);
  EXPECT_EQ(below, 0) << below << " of " << kRounds << " rounds went back; first " << firstBelow;
}

}  // namespace
