// The dead-end verdict worked out in slices of the frames, as the browser runs
// it (no thread), through the real frame loop: the loop may sleep once the
// scene is quiet, so the verdict must be on screen by the time it does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/platform/FrontEnd.h"
#include "app/platform/PlayWatcher.h"
#include "app/platform/headless/HeadlessWindow.h"
#include "app/platform/headless/RecordingAudioOutput.h"
#include "app/platform/headless/RecordingRenderer.h"
#include "app/setup/PlayHelp.h"
#include "app/setup/PlayScene.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "services/Texts.h"
#include "support/FreshLaunch.h"

namespace {

using namespace arrowcubes::platform;

struct SlicedPlay {
  std::unique_ptr<eng::Scene> scene;
  HeadlessWindow window{360, 640};
  RecordingRenderer renderer;
  RecordingAudioOutput audio;
  std::unique_ptr<FrontEnd> front;
  std::unique_ptr<PlayWatcher> watcher;
  setup::PlayHelp* help = nullptr;

  explicit SlicedPlay(int level) {
    testlevels::FreshLaunch();
    GameData::GetInstance()->nowchooselevel = level;
    setup::PlaySceneOptions o;
    o.screenWidth = 360;
    o.screenHeight = 640;
    scene = setup::BuildPlayScene(o);
    front = std::make_unique<FrontEnd>(window, renderer, audio, *scene);
    watcher = std::make_unique<PlayWatcher>(*scene);
    front->afterStep = [this] { watcher->Check(); };
    help = scene->FindObjectOfType<setup::PlayHelp>(true);
    help->run = setup::PlayHelp::SearchRun::Slices;
  }
  ~SlicedPlay() { testlevels::FreshLaunch(); }

  // Frames until the loop would sleep (the browser pauses it there until the next input).
  bool RunUntilAsleep() {
    for (int i = 0; i < 2000; ++i) {
      if (!front->RunFrame()) return false;
      if (front->idle() && watcher->playOpen()) return true;
    }
    return false;
  }

  void TapCell(int row, int col) {
    eng::Vec3 p =
        eng::Camera::Main(*scene)->WorldToScreenPoint({static_cast<float>(col), 0.5f, -static_cast<float>(row)});
    for (WindowEvent::Kind k : {WindowEvent::Kind::PointerDown, WindowEvent::Kind::PointerUp}) {
      WindowEvent e;
      e.kind = k;
      e.position = {p.x, p.y};
      window.Queue(e);
    }
  }

  bool NoticeDrawn() const {
    for (const UIDraw& d : renderer.last.ui)
      if (d.kind == UIDraw::Kind::Text && d.text == texts::Get("play.stuck")) return true;
    return false;
  }
};

// Asks for one more step in the frame given, as a search in slices does.
class OneMoreStep : public eng::ComponentT<OneMoreStep> {
 public:
  uint64_t askAt = UINT64_MAX;
  void Update(float) override {
    if (scene()->frameCount() == askAt) scene()->KeepAwake();
  }
};

TEST(StuckFrontEnd, WorkAskedForInTheLastStepOfAQuietFrameKeepsTheLoopAwake) {
  HeadlessWindow window{360, 640};
  RecordingRenderer renderer;
  RecordingAudioOutput audio;
  eng::Scene scene;
  auto* asker = scene.CreateObject("asker")->AddComponent<OneMoreStep>();
  FrontEnd front(window, renderer, audio, scene);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(front.RunFrame());
  ASSERT_TRUE(front.idle());
  // Asleep, a frame runs the steps of the time slept: asked in the last of them.
  const uint64_t before = scene.frameCount();
  ASSERT_TRUE(front.RunFrame());
  const uint64_t steps = scene.frameCount() - before;
  asker->askAt = scene.frameCount() + steps;
  ASSERT_TRUE(front.RunFrame());
  ASSERT_EQ(scene.frameCount(), asker->askAt);
  EXPECT_FALSE(front.idle()) << "a browser would sleep now, and the step asked for never come";
}

TEST(StuckFrontEnd, ASlicedVerdictIsOnScreenBeforeTheLoopSleeps) {
  struct Case {
    int level, row, col;
    bool winnable;
  };
  // Level 10: the right cube at 2,0 slides up to the left cube at 2,3, and the
  // two face each other for ever; a first tap on 2,3 leaves a win.
  for (const Case c : {Case{10, 2, 0, false}, Case{10, 2, 3, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", tap " + std::to_string(c.row) + "," +
                 std::to_string(c.col));
    SlicedPlay play(c.level);
    ASSERT_TRUE(play.RunUntilAsleep()) << "play never opened and rested";
    play.TapCell(c.row, c.col);
    for (int i = 0; i < 10 && play.help->taps() == 0; ++i) ASSERT_TRUE(play.front->RunFrame());
    ASSERT_EQ(play.help->taps(), 1) << "the tap reached the board (" << play.scene->frameCount() << " frames, "
                                    << play.scene->time() << " s)";
    ASSERT_TRUE(play.RunUntilAsleep());
    EXPECT_EQ(play.help->winnable(), std::optional<bool>(c.winnable)) << "the verdict came before the loop slept";
    EXPECT_EQ(play.scene->Find("stuckTip")->activeInHierarchy(), !c.winnable);
    EXPECT_EQ(play.NoticeDrawn(), !c.winnable) << "and what was drawn last shows it";
  }
}

}  // namespace
