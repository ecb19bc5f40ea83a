// Rewarded videos in the real play scene with the stand-in service on its own
// thread: the video panel's countdown in game time and its close control, the
// consent dialog, the test panel from the debug panel, and the runs of sim.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/AdData.h"
#include "ads/AdTest.h"
#include "app/setup/AdPanels.h"
#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ads/StandInAdService.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "support/FreshLaunch.h"
#include "support/LevelText.h"

namespace {

using eng::GameObject;

// Builds the settings in memory, so these tests do not depend on a settings file. Check() comes
// last because it judges the four values already filled in. The placement id must stay the same as
// the literal the tests pass to AutoReady and look for in the log.
AdSettings GoodSettings() {
  AdSettings s;
  s.appId = "a1234567890123";
  s.appKey = "00112233445566778899aabbccddeeff";
  s.placementId = "0123456789abcd";
  s.scenarioId = "fedcba98765432";
  s.Check();
  return s;
}

class AdPanels : public ::testing::Test {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  // The session goes first, while AdData still has its settings and service. AdData is a singleton
  // that outlives the test, so it has to be emptied by hand or the next test would start with this
  // one's service.
  void TearDown() override {
    session.reset();
    AdData::GetInstance()->Reset();
    testlevels::FreshLaunch();
  }
  // Fills AdData before the PlaySession is built, because the start-up frames already register
  // with the service and load the first video. A failed ASSERT in here leaves only this helper;
  // the calling test runs on.
  void Start(eng::AdOutcome outcome = eng::AdOutcome::Reward, bool eu = false) {
    AdData* ads = AdData::GetInstance();
    ads->Reset();
    ads->SetSettings(GoodSettings());
    eng::StandInAdOptions o;
    o.outcome = outcome;
    o.inEU = eu;
    // With no load time, the first video can be ready within the start-up frames below.
    o.loadSeconds = 0;
    svc = eng::StandInAdService::Create(o);
    ads->SetService(svc);
    setup::PlaySceneOptions opt;
    opt.levelText = testlevels::Level(3, 3, {{1, 1, "1"}});
    opt.levelSource = "inline level";
    session = std::make_unique<setup::PlaySession>(opt);
    for (int i = 0; i < 20; ++i) Frame();  // start-up, the registration, the load
    // Readiness is demanded for the Reward outcome alone; for any other outcome the second operand
    // makes the condition true.
    ASSERT_TRUE(svc->AutoReady("0123456789abcd") || outcome != eng::AdOutcome::Reward);
  }
  void Frame() { setup::StepWithAds(*session); }
  GameObject* Find(const char* name) { return session->scene().Find(name); }
  // A tap on a control through the real input path.
  void Tap(GameObject* control) {
    ASSERT_TRUE(control);
    // The tap is only queued here and takes effect in the frame that follows, so the caller can
    // check the result as soon as Tap returns.
    session->scene().input().QueueTap(eng::ScreenRect(*control).center());
    Frame();
  }
  std::string Countdown() { return Find("Countdown")->GetComponent<eng::UIText>()->text; }
  bool VideoUp() { return Find("AdVideo")->activeSelf(); }

  std::shared_ptr<eng::StandInAdService> svc;
  std::unique_ptr<setup::PlaySession> session;
};

TEST_F(AdPanels, AVideoCountsDownInGameTimeAndItsRewardRunsTheActionOnce) {
  Start();
  ASSERT_TRUE(session->RunUntilPlayOpens());
  int rewards = 0;
  // Cleared first, so that the true found below can only come from the video.
  GameData::GetInstance()->gamesuspend = false;
  AdData::GetInstance()->showVideo([&] { ++rewards; });
  // The request passes through the service, so the panel may need a few frames to come up. The
  // loop stops early once it does.
  for (int i = 0; i < 3 && !VideoUp(); ++i) Frame();
  ASSERT_TRUE(VideoUp());
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend) << "the video covers the board";
  // Plain auto drops a reference, so this is a copy to compare with the board after the refused
  // tap.
  const auto board = SlidingCal::GetInstance()->maptype;
  session->QueueTapCell(1, 1);
  Frame();
  EXPECT_FALSE(SlidingCal::GetInstance()->isplayaction) << "a tap on the board under the video is refused";
  EXPECT_EQ(SlidingCal::GetInstance()->maptype, board);
  double shownAt = session->scene().time();
  std::vector<std::string> shown{Countdown()};
  // The limit of 10 seconds of scene time ends the loop if the panel never closes.
  while (VideoUp() && session->scene().time() - shownAt < 10) {
    Frame();
    // Only a change of text is stored, so the many frames that show the same digit leave one
    // entry. The panel is asked again because it may have closed in the frame just made.
    if (VideoUp() && Countdown() != shown.back()) shown.push_back(Countdown());
    EXPECT_EQ(rewards, 0);
  }
  EXPECT_NEAR(session->scene().time() - shownAt, 5.0, 0.05);
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  std::vector<std::string> order = {"Developer show video....", "Developer video play started",
                                    "Developer video play ended", "回调成功", "Developer reward granted",
                                    "Developer video closed: 0123456789abcd, isReward: True"};
  // Looks for the expected lines in order, with other lines allowed between them. With at = 2, a
  // line beginning "Developer video play ended" moves it to 3 and any other line is passed over;
  // at = 6 at the end means that the whole sequence was found.
  size_t at = 0;
  for (const auto& line : eng::Log::Lines())
    if (at < order.size() && line.rfind(order[at], 0) == 0) ++at;
  EXPECT_EQ(at, order.size()) << "missing: " << (at < order.size() ? order[at] : "");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(svc->AutoReady("0123456789abcd")) << "loaded again for the next request";
}

TEST_F(AdPanels, TheCloseControlEndsItWithoutReward) {
  // Both starting values are tried because closing must put back the earlier state: a menu that
  // had suspended the game has to find it still suspended.
  for (bool suspendedBefore : {false, true}) {
    SCOPED_TRACE(suspendedBefore ? "over a menu" : "over the board");
    Start();
    GameData::GetInstance()->gamesuspend = suspendedBefore;
    int rewards = 0;
    AdData::GetInstance()->showVideo([&] { ++rewards; });
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_TRUE(VideoUp());
    Tap(Find("AdVideo")->FindDescendant("Video"));  // the viewer's click on the advert
    Tap(Find("AdVideo")->FindDescendant("close"));
    EXPECT_FALSE(VideoUp());
    // As many frames as the test panel's test allows for a full video, so a countdown that went on
    // after the close would show up as a reward.
    for (int i = 0; i < 400; ++i) Frame();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(eng::Log::Contains("Developer video clicked"));
    EXPECT_TRUE(eng::Log::Contains("isReward: False"));
    EXPECT_FALSE(eng::Log::Contains("回调成功"));
    EXPECT_EQ(GameData::GetInstance()->gamesuspend, suspendedBefore);
    // Contains searches the whole log, so the first round's "clicked" line would otherwise satisfy
    // the second round.
    eng::Log::Clear();
  }
}

TEST_F(AdPanels, InTheEUTheConsentDialogAsksOnceAndTheAnswerIsKept) {
  Start(eng::AdOutcome::Reward, true);
  GameObject* dialog = Find("AdConsent");
  ASSERT_TRUE(dialog->activeSelf());
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend);
  Tap(dialog->FindDescendant("agree"));
  EXPECT_FALSE(dialog->activeSelf());
  // The dialog hides at once, but the answer still has to reach the service before its consent
  // level changes.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(svc->GetConsentLevel(), eng::ad::kConsentPersonalized);
  // The next scene start reads the consent as given: no dialog.
  session.reset();
  // Only the session is new. AdData keeps the same service, which holds the answer. The dialog is
  // looked up again below because the old pointer belonged to the scene that is gone.
  setup::PlaySceneOptions opt;
  opt.levelText = testlevels::Level(3, 3, {{1, 1, "1"}});
  session = std::make_unique<setup::PlaySession>(opt);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(Find("AdConsent")->activeSelf());
}

TEST_F(AdPanels, EachSceneStartStartsTheServiceOnceAndOutsideTheEUThereIsNoDialog) {
  Start();
  // Compares whole lines, so "Developer init sdk success" is not counted as "Developer init sdk".
  auto count = [](const std::string& line) {
    int n = 0;
    for (const auto& l : eng::Log::Lines()) n += l == line;
    return n;
  };
  EXPECT_EQ(count("Developer init sdk"), 1);
  EXPECT_EQ(count("Developer init sdk success"), 1);
  EXPECT_EQ(count("Developer init video....placementId:0123456789abcd"), 1);
  EXPECT_FALSE(Find("AdConsent")->activeSelf());
  EXPECT_TRUE(eng::Log::Contains("Developer location: 2"));
}

TEST_F(AdPanels, ASceneThatGoesWhileItsVideoPlaysLeavesTheServiceFreeForTheNext) {
  Start();
  int rewards = 0;
  AdData::GetInstance()->showVideo([&] { ++rewards; });
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_TRUE(VideoUp());
  // The session is dropped explicitly, with the video still up, so the old scene is gone before
  // the next one is built.
  session.reset();
  setup::PlaySceneOptions opt;
  opt.levelText = testlevels::Level(3, 3, {{1, 1, "1"}});
  session = std::make_unique<setup::PlaySession>(opt);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(rewards, 0);
  // A complete request in the new scene shows that the service does not still count the abandoned
  // video as playing.
  setup::VideoRun run = setup::RunVideoRequest(*session, 20);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.rewards, 1);
}

TEST_F(AdPanels, TheTestPanelFromTheDebugPanel) {
  Start();
  GameObject* debug = Find("DebugPanel");
  ASSERT_TRUE(debug);
  debug->SetActive(true);
  Tap(debug->FindDescendant("adtest"));
  GameObject* panel = Find("AdTestPanel");
  ASSERT_TRUE(panel->activeSelf());
  debug->SetActive(false);
  Frame();
  EXPECT_TRUE(AdData::GetInstance()->adtestsp) << "registered when it started";

  Tap(panel->FindDescendant("ShowText"));
  auto* adtest = panel->GetComponent<AdTest>();
  ASSERT_TRUE(adtest->mestext);
  EXPECT_EQ(adtest->mestext->text, "回调成功");
  GameObject* mes = adtest->mestext->gameObject()->parent();
  EXPECT_EQ(mes->parent(), panel);
  // The message lands somewhere in a half-open range on both axes: -300 is accepted and 300 is
  // not.
  EXPECT_GE(mes->localPosition().x, -300);
  EXPECT_LT(mes->localPosition().x, 300);
  EXPECT_GE(mes->localPosition().y, -300);
  EXPECT_LT(mes->localPosition().y, 300);

  // The test video: its reward hides the test panel.
  Tap(panel->FindDescendant("Adtest"));
  // Ends as soon as the reward hides the panel; the 400 frames are only the limit.
  for (int i = 0; i < 400 && panel->activeSelf(); ++i) Frame();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(eng::Log::Contains("回调成功"));
}

TEST_F(AdPanels, TheRunsOfSimGiveTheSameFramesEveryTime) {
  struct Row {
    eng::AdOutcome outcome;
    int rewards;
    float seconds;
  };
  const Row rows[] = {{eng::AdOutcome::Reward, 1, 5},
                      {eng::AdOutcome::Closed, 0, 0},
                      {eng::AdOutcome::NoFill, 0, 0},
                      {eng::AdOutcome::PlayFail, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(eng::AdOutcomeName(row.outcome));
    // Two runs of the same outcome, one frame count for each. If the worker thread's timing could
    // change the course of a run, the two counts could differ.
    uint64_t frames[2];
    for (uint64_t& f : frames) {
      Start(row.outcome);
      setup::VideoRun run = setup::RunVideoRequest(*session, 20);
      EXPECT_TRUE(run.finished);
      EXPECT_EQ(run.rewards, row.rewards);
      EXPECT_NEAR(run.secondsOnScreen, row.seconds, 0.01);
      // Read before the reset, since the counter belongs to the session's scene.
      f = session->scene().frameCount();
      session.reset();
    }
    EXPECT_EQ(frames[0], frames[1]);
  }
}

}  // namespace
