// The front end's part in the menus: a resized window fits the interface and
// frames the board again, and Escape (or a phone's back) closes the front panel.
#include <gtest/gtest.h>

#include <memory>

#include "app/platform/FrontEnd.h"
#include "app/platform/headless/HeadlessWindow.h"
#include "app/platform/headless/RecordingAudioOutput.h"
#include "app/platform/headless/RecordingRenderer.h"
#include "app/setup/MenuScene.h"
#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "flow/CanvasUI.h"
#include "flow/GameData.h"

namespace {

using namespace arrowcubes::platform;

// Runs a complete play scene through the front end, with its two hooks connected: one refits the
// screen after a resize, the other handles going back. Each Game builds the scene from this small
// level and runs 150 frames before a test touches it. The tests then queue window events or resize
// the window, run a frame or two, and read the result from the scene and from the shared GameData.
const char* kLevel = "h\nh,0,0,0,0\nh,0,1,0,0\nh,0,0,0,3";

struct Game {
  HeadlessWindow window;
  RecordingRenderer renderer;
  RecordingAudioOutput audio;
  std::unique_ptr<eng::Scene> scene;
  std::unique_ptr<FrontEnd> front;

  Game(int w, int h) : window(w, h) {
    // GameData and the store outlive a single game, so both are cleared before the scene is built
    // from them.
    GameData::GetInstance()->Reset();
    eng::Store::Instance().DeleteAll();
    setup::PlaySceneOptions o;
    o.levelText = kLevel;
    o.screenWidth = w;
    o.screenHeight = h;
    scene = setup::BuildPlayScene(o);
    front = std::make_unique<FrontEnd>(window, renderer, audio, *scene);
    // The hooks capture this, so a Game must stay where it was built and not be copied or moved.
    front->afterResize = [this] { setup::RefitScreen(*scene); };
    front->onBack = [this] { setup::GoBack(*scene); };
    Frames(150);
  }
  ~Game() { GameData::GetInstance()->Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(front->RunFrame());
  }
  eng::Vec3 CameraAt() { return eng::Camera::Main(*scene)->gameObject()->position(); }
  CanvasUI& ui() { return *scene->FindObjectOfType<CanvasUI>(true); }
};

TEST(MenusFrontEnd, AResizedWindowIsFittedAndFramedAsIfItHadStartedThatSize) {
  // Built first because the second Game resets the shared GameData; after that this one is only
  // read, not run.
  Game fresh(640, 360);
  Game g(360, 640);
  EXPECT_NEAR(g.ui().fitScale(), 0.32f, 1e-5f);
  g.window.Resize(640, 360);
  g.Frames(2);
  EXPECT_NEAR(g.ui().fitScale(), fresh.ui().fitScale(), 1e-6f);
  // Both expected scales are the window height over 2000: 640 / 2000 = 0.32 before the resize and
  // 360 / 2000 = 0.18 after it.
  EXPECT_NEAR(g.ui().fitScale(), 0.18f, 1e-5f);
  eng::Vec3 a = g.CameraAt(), b = fresh.CameraAt();
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
  for (const char* name : {"GameMode", "ChooseLevel", "SettingUI", "NextNode"}) {
    eng::Rect r = eng::ScreenRect(*g.scene->Find(name));
    EXPECT_NEAR(r.w, 640, 0.5f) << name;
    EXPECT_NEAR(r.h, 360, 0.5f) << name;
  }
  eng::Rect bar = eng::ScreenRect(*g.scene->Find("BottomBar"));
  eng::Rect freshBar = eng::ScreenRect(*fresh.scene->Find("BottomBar"));
  EXPECT_NEAR(bar.y, freshBar.y, 0.01f) << "the bottom bar is placed from the scene, not from the last fit";
}

TEST(MenusFrontEnd, BackClosesTheFrontPanel) {
  Game g(360, 640);
  g.ui().OpenInter(g.scene->Find("GameMode"));
  // An open panel suspends the game, so closing it has to clear this flag as well as hide the
  // panel.
  ASSERT_TRUE(GameData::GetInstance()->gamesuspend);
  WindowEvent back;
  back.kind = WindowEvent::Kind::Back;
  g.window.Queue(back);
  g.Frames(1);
  EXPECT_FALSE(g.scene->Find("GameMode")->activeSelf());
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  g.window.Queue(back);
  g.Frames(1);  // nothing open: back on the play screen opens the mode panel
  EXPECT_TRUE(g.scene->Find("GameMode")->activeSelf());
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend);
}

}  // namespace
