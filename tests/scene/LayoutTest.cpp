// The largest shipped boards on the screens players have: every cell on the
// screen and clear of the level label and of the controls, in both modes, and
// every panel over all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "lightmode/LightRule.h"
#include "support/FreshLaunch.h"

namespace {

struct Screen {
  const char* name;
  int width, height;
};
constexpr Screen kScreens[] = {
    {"Phone", 360, 740},      {"PhoneLandscape", 740, 360}, {"Tall", 1440, 3200},
    {"Tablet", 1536, 2048},   {"TabletLandscape", 2048, 1536}, {"Desktop", 1280, 720},
};

struct Board {
  int mode, level;
};
// The 21 x 21 boards of the last arrow chapter and the largest light boards.
constexpr Board kBoards[] = {{1, 101}, {1, 110}, {2, 30}};

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Show(const eng::Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + " x " +
         std::to_string(r.h);
}

class Layout : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  void TearDown() override { testlevels::FreshLaunch(); }
};

TEST_P(Layout, EveryCellIsOnScreenAndClearOfTheInterface) {
  const Screen& screen = GetParam();
  for (const Board& b : kBoards) {
    SCOPED_TRACE("mode " + std::to_string(b.mode) + " level " + std::to_string(b.level));
    testlevels::FreshLaunch();
    GameData::GetInstance()->SetGameMode(b.mode);
    GameData::GetInstance()->SetNowChooselevel(b.level);
    setup::PlaySceneOptions o;
    o.screenWidth = screen.width;
    o.screenHeight = screen.height;
    setup::PlaySession session(o);
    ASSERT_TRUE(session.RunUntilPlayOpens());
    eng::Scene& scene = session.scene();
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
    const int rows = b.mode == 2 ? LightRule::GetInstance()->maxrow : SlidingCal::GetInstance()->maxrow;
    const int cols = b.mode == 2 ? LightRule::GetInstance()->maxcol : SlidingCal::GetInstance()->maxcol;
    ASSERT_GT(rows, 0);

    // The board's outline at the pieces' top faces, on the screen.
    const eng::Camera* cam = eng::Camera::Main(scene);
    const eng::Vec3 topLeft = cam->WorldToScreenPoint({-0.5f, 0.5f, 0.5f});
    const eng::Vec3 bottomRight = cam->WorldToScreenPoint({cols - 0.5f, 0.5f, 0.5f - rows});
    const eng::Rect board{topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
    EXPECT_GE(board.x, -0.5f) << Show(board);
    EXPECT_LE(board.x + board.w, screen.width + 0.5f) << Show(board);
    EXPECT_GE(board.y, -0.5f) << Show(board);
    EXPECT_LE(board.y + board.h, screen.height + 0.5f) << Show(board);

    std::vector<eng::GameObject*> covers;
    for (const char* name : {"LevelText", "BoardLevel", "menuBtn", "replayBtn", "settingopen"})
      if (eng::GameObject* o = scene.Find(name)) covers.push_back(o);
    ASSERT_EQ(covers.size(), 5u);
    for (eng::GameObject* o : covers) {
      // The second pill shows when the level played is not the saved one: as here.
      if (!o->activeInHierarchy()) continue;
      const eng::Rect r = eng::ScreenRect(*o);
      EXPECT_FALSE(Overlap(r, board)) << o->name << " " << Show(r) << " covers the board " << Show(board);
    }
    // A panel covers the whole screen, board and all, dimming included.
    for (const char* name : {"GameMode", "ChooseLevel", "SettingUI", "NextNode", "GameOver", "TutorialCard"}) {
      eng::GameObject* panel = scene.Find(name);
      ASSERT_TRUE(panel) << name;
      const eng::Rect r = eng::ScreenRect(*panel);
      EXPECT_LE(r.x, 0.5f) << name << " " << Show(r);
      EXPECT_LE(r.y, 0.5f) << name << " " << Show(r);
      EXPECT_GE(r.x + r.w, screen.width - 0.5f) << name << " " << Show(r);
      EXPECT_GE(r.y + r.h, screen.height - 0.5f) << name << " " << Show(r);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
