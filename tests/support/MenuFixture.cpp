/*
 * Clears the process-wide state around each test, builds a play session and steps it frame by
 * frame while taps go in at interface elements. Start creates the session that the clicks, lookups
 * and timed runs dereference, so it comes before them. A video outcome is chosen earlier still,
 * after the reset in SetUp, which would otherwise wipe it.
 */
#include "support/MenuFixture.h"

#include "ads/AdData.h"
#include "app/setup/AdPanels.h"
#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "ads/StandInAdService.h"
#include "flow/CanvasUI.h"
#include "flow/ChooseLevel.h"
#include "support/FreshLaunch.h"
#include "support/InlineLevel.h"

void MenuFixture::SetUp() {
  testlevels::FreshLaunch();
  AdData::GetInstance()->Reset();
  eng::AudioLog::Instance().Clear();
  eng::Haptics::Instance().ClearRecord();
  eng::Haptics::Instance().SetEnabled(true);
}

void MenuFixture::TearDown() {
  // The session goes first, so its scene is torn down before the singletons it played with are
  // reset.
  session_.reset();
  AdData::GetInstance()->Reset();
  eng::Haptics::Instance().SetEnabled(true);
  testlevels::FreshLaunch();
}

void MenuFixture::UseVideoOutcome(const std::string& outcome) {
  AdData* ads = AdData::GetInstance();
  eng::StandInAdOptions opt = ads->settings().StandInOptions();
  ASSERT_TRUE(eng::ParseAdOutcome(outcome, opt.outcome)) << outcome;
  opt.loadSeconds = 0;
  ads->SetService(eng::StandInAdService::Create(opt));
}

void MenuFixture::Start(std::optional<std::string> levelText, int screenWidth, int screenHeight, bool cards) {
  setup::PlaySceneOptions options = testlevels::InlineLevelOptions(levelText, screenWidth, screenHeight);
  options.cards = cards;
  session_ = std::make_unique<setup::PlaySession>(options);
  // A failed ASSERT leaves only this function: the calling test goes on unless it checks for a
  // fatal failure itself.
  ASSERT_TRUE(session_->RunUntilPlayOpens()) << "play never opened";
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
}

void MenuFixture::Click(const std::string& path) {
  std::optional<setup::UiEntry> e = setup::FindUi(scene(), path);
  ASSERT_TRUE(e) << "no shown element on the path " << path;
  scene().input().QueueTap(setup::PressPoint(scene(), *e));
  setup::StepWithAds(*session_);
}

ChooseLevel& MenuFixture::chooser() { return *scene().FindObjectOfType<ChooseLevel>(true); }
CanvasUI& MenuFixture::canvasUI() { return *scene().FindObjectOfType<CanvasUI>(true); }

void MenuFixture::Run(float seconds) {
  // The end is set in scene time, and the small slack in the loop stops a rounding shortfall from
  // costing an extra frame.
  const double end = scene().time() + seconds;
  while (scene().time() + 1e-6 < end) setup::StepWithAds(*session_);
}
