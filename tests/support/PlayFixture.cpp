/*
 * Builds an inline level into a play session, runs it until play opens and reads the cube groups
 * back through the board. The session is empty until Start, so nothing may read the scene before
 * it.
 */
#include "support/PlayFixture.h"
#include "support/FreshLaunch.h"
#include "support/InlineLevel.h"

#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "pieces/CubeGrounp.h"

void PlayFixture::SetUp() {
  testlevels::FreshLaunch();
  eng::AudioLog::Instance().Clear();
  eng::Haptics::Instance().ClearRecord();
  eng::Haptics::Instance().SetEnabled(true);
}

void PlayFixture::TearDown() {
  // Destroys the scene before the shared game state is reset under it.
  session_.reset();
  testlevels::FreshLaunch();
}

void PlayFixture::Start(const std::string& levelText, int screenWidth, int screenHeight) {
  session_ = std::make_unique<setup::PlaySession>(testlevels::InlineLevelOptions(levelText, screenWidth, screenHeight));
  ASSERT_TRUE(session_->RunUntilPlayOpens()) << "play never opened";
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
}

std::vector<std::vector<int>> PlayFixture::Groups() {
  std::vector<std::vector<int>> out;
  for (CubeGrounp* g : scene().FindObjectsOfType<CubeGrounp>(true)) {
    // The search can still return a group marked destroyed or emptied of cubes; neither belongs in
    // the member lists.
    if (g->gameObject()->isDestroyed() || g->gameObject()->childCount() == 0) continue;
    out.push_back(board().GetCubeGroupList(g->gameObject()));
  }
  return out;
}
