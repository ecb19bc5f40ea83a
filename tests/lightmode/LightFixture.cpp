/*
 * Runs one real play session for a light-mode test. SetUp resets the launch state and selects mode
 * 2; Start goes through Build, then requires a scene without errors and open play. The accessors
 * dereference the session, so Build or Start must come before them.
 */
#include "lightmode/LightFixture.h"

#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "support/FreshLaunch.h"
#include "support/InlineLevel.h"

void LightFixture::SetUp() {
  testlevels::FreshLaunch();
  GameData::GetInstance()->nowgamemode = 2;
  eng::AudioLog::Instance().Clear();
  eng::Haptics::Instance().ClearRecord();
  eng::Haptics::Instance().SetEnabled(true);
}

// The rule object is a singleton that outlives the session, so its map is set to 0 by 0 here.
void LightFixture::TearDown() {
  session_.reset();
  testlevels::FreshLaunch();
  LightRule::GetInstance()->SetMap(0, 0);
}

void LightFixture::Build(const std::string& levelText, int screenWidth, int screenHeight, float dt) {
  session_ = std::make_unique<setup::PlaySession>(testlevels::InlineLevelOptions(levelText, screenWidth, screenHeight),
                                                  dt);
  session_->Step();
}

// A failed ASSERT returns from this function only; the calling test body carries on.
void LightFixture::Start(const std::string& levelText, int screenWidth, int screenHeight, float dt) {
  Build(levelText, screenWidth, screenHeight, dt);
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  ASSERT_TRUE(session_->RunUntilPlayOpens()) << "play never opened";
}

eng::GameObject* LightFixture::grounds() { return game().map->FindChild("Grounds"); }

std::vector<CubeChange*> LightFixture::LiveCubes() {
  std::vector<CubeChange*> out;
  for (eng::GameObject* o : grounds()->children())
    if (auto* c = o->GetComponent<CubeChange>())
      if (!o->isDestroyed() && !c->isRemoving()) out.push_back(c);
  return out;
}

void LightFixture::Tap(int row, int col) {
  session_->TapCell(row, col);
  ASSERT_TRUE(session_->RunUntilRest()) << "the board never came to rest";
}
