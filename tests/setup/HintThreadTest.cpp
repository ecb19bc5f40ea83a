// The window works hints out on a worker thread: the frames go on meanwhile,
// and the answer is the one worked out inline.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/setup/PlayHelp.h"
#include "app/setup/PlaySession.h"
#include "flow/GameData.h"
#include "support/FreshLaunch.h"

namespace {

TEST(HintThread, TheWorkersVerdictArrivesWhileFramesGoOnAndAgreesWithTheInlineOne) {
  testlevels::FreshLaunch();
  std::optional<bool> inlineVerdict;
  for (setup::PlayHelp::SearchRun run :
       {setup::PlayHelp::SearchRun::Inline, setup::PlayHelp::SearchRun::Thread}) {
    GameData::GetInstance()->Reset();
    GameData::GetInstance()->nowchooselevel = 11;
    auto s = std::make_unique<setup::PlaySession>();
    ASSERT_TRUE(s->RunUntilPlayOpens());
    auto* help = s->scene().FindObjectOfType<setup::PlayHelp>(true);
    help->run = run;
    help->autoVerdict = true;
    s->TapCell(0, 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!help->winnable() && std::chrono::steady_clock::now() < end) {
      s->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(help->winnable()) << "no verdict";
    if (run == setup::PlayHelp::SearchRun::Inline)
      inlineVerdict = help->winnable();
    else
      EXPECT_EQ(help->winnable(), inlineVerdict);
    // A tap taken back while a search may still run: the worker is stopped, not left behind.
    help->Undo();
    s->Step(3);
  }
  testlevels::FreshLaunch();
}

}  // namespace
