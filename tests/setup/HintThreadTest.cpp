// The verdict on a board at rest, worked out however the build runs its
// searches: inline (headless), on a worker thread while the frames go on (the
// window), or a slice of each frame (the browser, which has no thread and
// whose frame loop sleeps once nothing moves or waits).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/setup/PlayHelp.h"
#include "app/setup/PlaySession.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "support/FreshLaunch.h"

namespace {

using SearchRun = setup::PlayHelp::SearchRun;

// Steps as the browser's loop does: on while work is pending or something
// moved, asleep after two quiet frames.
void StepUntilAsleep(setup::PlaySession& s) {
  eng::Scene& scene = s.scene();
  int quiet = 0;
  for (int i = 0; i < 5000 && quiet < 2; ++i) {
    const bool waiting = scene.HasPendingWork();
    s.Step();
    const bool busy = waiting || scene.HasPendingWork() || scene.transformChangesLastFrame() > 0;
    quiet = busy ? 0 : quiet + 1;
  }
}

// Then, for a search on a worker thread, real time for it to finish: the
// window's loop never sleeps for good, its answer comes while it steps.
void StepUntilTold(setup::PlaySession& s, const setup::PlayHelp& help) {
  StepUntilAsleep(s);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (help.run == SearchRun::Thread && !help.winnable() && std::chrono::steady_clock::now() < end) {
    s.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(HintRuns, TheVerdictReachesTheNoticeHoweverTheSearchRuns) {
  testlevels::FreshLaunch();
  std::vector<SearchRun> runs{SearchRun::Inline, SearchRun::Slices};
  if (setup::PlayHelp::DefaultRun() == SearchRun::Thread) runs.push_back(SearchRun::Thread);
  struct Case {
    int level, row, col;
    bool winnable;
  };
  // Level 11's first tap on 0,0 leaves no win; level 10's on 2,0 neither, on 2,3 it does.
  const Case cases[] = {{11, 0, 0, false}, {10, 2, 0, false}, {10, 2, 3, true}};
  for (const SearchRun run : runs) {
    for (const Case& c : cases) {
      const char* runName = run == SearchRun::Inline ? "inline" : run == SearchRun::Slices ? "slices" : "thread";
      SCOPED_TRACE(std::string(runName) + ", level " + std::to_string(c.level) +
                   ", tap " + std::to_string(c.row) + "," + std::to_string(c.col));
      GameData::GetInstance()->Reset();
      GameData::GetInstance()->nowchooselevel = c.level;
      auto s = std::make_unique<setup::PlaySession>();
      ASSERT_TRUE(s->RunUntilPlayOpens());
      auto* help = s->scene().FindObjectOfType<setup::PlayHelp>(true);
      help->run = run;
      help->autoVerdict = true;
      StepUntilTold(*s, *help);
      ASSERT_EQ(help->winnable(), std::optional<bool>(true)) << "the start is told winnable";
      s->TapCell(c.row, c.col);
      ASSERT_EQ(help->taps(), 1);
      StepUntilTold(*s, *help);
      EXPECT_EQ(help->winnable(), std::optional<bool>(c.winnable)) << "the verdict of the board after the tap";
      EXPECT_EQ(s->scene().Find("stuckTip")->activeSelf(), !c.winnable);
      // A tap taken back while a search may still run: the worker is stopped, not left behind.
      help->Undo();
      s->Step(3);
      StepUntilTold(*s, *help);
      EXPECT_EQ(help->winnable(), std::optional<bool>(true)) << "after undo";
      EXPECT_FALSE(s->scene().Find("stuckTip")->activeSelf());
    }
  }
  testlevels::FreshLaunch();
}

}  // namespace
