// The rewarded video's countdown through the real frame loop: nothing on the
// board moves while it runs, and each of its digits must still reach the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdData.h"
#include "ads/StandInAdService.h"
#include "app/platform/FrontEnd.h"
#include "app/platform/PlayWatcher.h"
#include "app/platform/headless/HeadlessWindow.h"
#include "app/platform/headless/RecordingAudioOutput.h"
#include "app/platform/headless/RecordingRenderer.h"
#include "app/setup/PlayHelp.h"
#include "app/setup/PlayScene.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "support/FreshLaunch.h"
#include "support/LevelText.h"

namespace {

using namespace arrowcubes::platform;

// Plays a small level to rest, shows a video, then collects the countdown's texts from the frames
// that were really drawn. The digits must come out in order, and the renderer must not have drawn
// on every frame.
TEST(FrontEndCountdown, EachDigitOfTheVideosCountdownIsDrawnAsItChanges) {
  testlevels::FreshLaunch();
  AdData* ads = AdData::GetInstance();
  ads->Reset();
  AdSettings settings;
  settings.appId = "a1234567890123";
  settings.appKey = "00112233445566778899aabbccddeeff";
  settings.placementId = "0123456789abcd";
  settings.scenarioId = "fedcba98765432";
  settings.Check();
  ads->SetSettings(settings);
  eng::StandInAdOptions o;
  o.loadSeconds = 0;
  auto svc = eng::StandInAdService::Create(o);
  ads->SetService(svc);

  setup::PlaySceneOptions opt;
  opt.levelText = testlevels::Level(3, 3, {{1, 1, "1"}});
  opt.levelSource = "inline level";
  opt.screenWidth = 360;
  opt.screenHeight = 640;
  std::unique_ptr<eng::Scene> scene = setup::BuildPlayScene(opt);
  // The dead-end verdict's worker runs on the wall clock, these frames do not:
  // worked out in the frame, the board comes to rest on the same frame every run.
  scene->FindObjectOfType<setup::PlayHelp>(true)->run = setup::PlayHelp::SearchRun::Inline;
  HeadlessWindow window(360, 640);
  RecordingRenderer renderer;
  RecordingAudioOutput audio;
  FrontEnd front(window, renderer, audio, *scene);
  PlayWatcher watcher(*scene);
  // The watcher learns that play has opened only by checking the scene, so it checks after each
  // step.
  front.afterStep = [&] { watcher.Check(); };
  auto frame = [&] {
    // Letting the ad service finish its work before each frame ties its answers to frames instead
    // of to thread timing.
    svc->WaitIdle();
    ASSERT_TRUE(front.RunFrame());
  };
  // Waits for three things together: play open, nothing left to draw, and a video ready for this
  // placement. The cap of 600 frames turns a hang into a failure of the checks below.
  for (int i = 0; i < 600 && !(watcher.playOpen() && front.idle() && svc->AutoReady(settings.placementId)); ++i)
    frame();
  ASSERT_TRUE(watcher.playOpen());
  // Starting from rest, later draws come from the video and not from pieces still moving.
  ASSERT_TRUE(front.idle()) << "the board rests";

  GameData::GetInstance()->gamesuspend = false;
  ads->showVideo([] {});
  // Both pointers are kept until after the video closes, since the loop reads its end from the
  // active flag.
  eng::GameObject* video = scene->Find("AdVideo");
  eng::GameObject* countdown = scene->Find("Countdown");
  ASSERT_TRUE(video && countdown);
  std::vector<std::string> drawn;
  int draws = renderer.draws;
  // Runs until the video has shown a digit and then closed, for at most 480 frames. Without the
  // empty check, a video not yet active on the first pass would end the loop at once.
  for (int i = 0; i < 60 * 8 && (drawn.empty() || video->activeSelf()); ++i) {
    frame();
    // Frames that drew nothing are skipped, so a digit counts only if it reached the renderer.
    if (renderer.draws == draws || !video->activeSelf()) continue;
    draws = renderer.draws;
    // The countdown's text is recognised by having exactly its object's rectangle. A text equal to
    // the last one kept is dropped, so draws of 5, 5, 4 give 5, 4.
    const eng::Rect at = eng::ScreenRect(*countdown);
    for (const UIDraw& d : renderer.last.ui)
      if (d.kind == UIDraw::Kind::Text && d.rect == at && (drawn.empty() || drawn.back() != d.text))
        drawn.push_back(d.text);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  // The count runs from the renderer's creation, so the draws of the opening are in the 360 as
  // well.
  EXPECT_LT(renderer.draws, 60 * 6) << "drawn as the digits change, not every frame";

  // The service finishes its work before the reset, so no late answer reaches state that the next
  // test starts from.
  svc->WaitIdle();
  ads->Reset();
  testlevels::FreshLaunch();
}

}  // namespace
