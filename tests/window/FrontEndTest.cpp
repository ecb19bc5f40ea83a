// The real frame loop run against the headless window, renderer and audio
// output: input reaches the scene once, game time keeps up with real time,
// stalls are capped, and a quiet scene stops being drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/platform/FrontEnd.h"
#include "app/platform/headless/HeadlessWindow.h"
#include "app/platform/headless/RecordingAudioOutput.h"
#include "app/platform/headless/RecordingRenderer.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace {

using namespace arrowcubes::platform;

// Remembers every press and release the scene's input shows.
class PointerProbe : public eng::ComponentT<PointerProbe> {
 public:
  // One entry is added for each update that sees the flag, so the sizes count how many game steps
  // saw a press or a release, not how long the pointer was held.
  std::vector<eng::Vec2> downs, ups;
  void Update(float) override {
    eng::Input& in = scene()->input();
    if (in.GetPointerDown()) downs.push_back(in.pointerPosition());
    if (in.GetPointerUp()) ups.push_back(in.pointerPosition());
  }
};

struct Loop {
  HeadlessWindow window{360, 640};
  RecordingRenderer renderer;
  RecordingAudioOutput audio;
  eng::Scene scene;
  PointerProbe* probe;
  // Declared last so that it is destroyed first, while the window, renderer, audio output and
  // scene it was given still exist.
  std::unique_ptr<FrontEnd> front;

  Loop() {
    // The audio log is shared by the whole process, so plays left by an earlier test would
    // otherwise turn up in this one.
    eng::AudioLog::Instance().Clear();
    probe = scene.CreateObject("probe")->AddComponent<PointerProbe>();
    // Gives the scene something to draw; the quiet scene test finds this cube by its renderer.
    GameObject()->AddComponent<eng::MeshRenderer>();
    front = std::make_unique<FrontEnd>(window, renderer, audio, scene);
  }
  eng::GameObject* GameObject() { return scene.CreateObject("cube"); }
  void Frames(int n) {
    // A failed ASSERT leaves only this helper, so the test that called it still runs on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(front->RunFrame());
  }
  void Pointer(WindowEvent::Kind k, eng::Vec2 p) {
    WindowEvent e;
    e.kind = k;
    e.position = p;
    window.Queue(e);
  }
};

TEST(FrontEnd, TheWindowSizeIsTheScreenSizeAndFollowsAResize) {
  Loop l;
  EXPECT_EQ(l.scene.screenWidth(), 360);
  EXPECT_EQ(l.scene.screenHeight(), 640);
  l.Frames(1);
  l.window.Resize(500, 400);
  l.Frames(1);
  EXPECT_EQ(l.scene.screenWidth(), 500);
  EXPECT_EQ(l.scene.screenHeight(), 400);
  // The draw list carries the new size, so the resize also caused a new picture.
  EXPECT_EQ(l.renderer.last.width, 500);
}

TEST(FrontEnd, APressAndAReleaseReachTheSceneOnce) {
  Loop l;
  l.Frames(2);
  l.Pointer(WindowEvent::Kind::PointerDown, {100, 200});
  l.Frames(3);
  l.Pointer(WindowEvent::Kind::PointerMove, {110, 210});
  l.Pointer(WindowEvent::Kind::PointerUp, {120, 220});
  l.Frames(3);
  // Three frames ran after the press and still there is one entry: the press shows in a single
  // step although the pointer stays down.
  EXPECT_EQ(l.probe->downs, (std::vector<eng::Vec2>{{100, 200}}));
  EXPECT_EQ(l.probe->ups, (std::vector<eng::Vec2>{{120, 220}}));
  // A quick tap between two game steps still shows as a press.
  l.Pointer(WindowEvent::Kind::PointerDown, {5, 6});
  l.Pointer(WindowEvent::Kind::PointerUp, {5, 6});
  l.Frames(3);
  EXPECT_EQ(l.probe->downs.size(), 2u);
  EXPECT_EQ(l.probe->ups.size(), 2u);
}

TEST(FrontEnd, AQuietSceneIsNotDrawnUntilSomethingDrawnChanges) {
  Loop l;
  eng::GameObject* cube = l.scene.FindObjectOfType<eng::MeshRenderer>()->gameObject();
  l.Frames(10);
  EXPECT_TRUE(l.front->idle());
  int drawn = l.renderer.draws;
  // Ten frames ran but only one was drawn, since nothing changed after the first picture.
  EXPECT_EQ(drawn, 1);
  l.Frames(20);
  EXPECT_EQ(l.renderer.draws, drawn);
  EXPECT_GT(l.window.waits, 0);

  // Input that changes nothing drawn reaches the scene and draws nothing.
  l.Pointer(WindowEvent::Kind::PointerDown, {1, 1});
  l.Frames(3);
  EXPECT_EQ(l.probe->downs.size(), 1u);
  EXPECT_EQ(l.renderer.draws, drawn);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  eng::UIText* text = nullptr;
  // The order matters: the panel entry sets the text pointer that the two entries after it use.
  const Change changes[] = {
      {"a piece moved", [&] { cube->SetLocalPosition({0, 0, 1}); }},
      {"a colour", [&] { cube->GetComponent<eng::MeshRenderer>()->EditMaterial().color = {0.2f, 0.3f, 0.4f, 1}; }},
      {"a panel shown", [&] {
         eng::GameObject* canvas = l.scene.CreateObject("Canvas");
         canvas->AddComponent<eng::Canvas>();
         text = l.scene.CreateObject("label", canvas)->AddComponent<eng::UIText>();
         text->text = "5";
       }},
      {"a text", [&] { text->text = "4"; }},
      {"a panel hidden", [&] { text->gameObject()->SetActive(false); }},
  };
  for (const Change& c : changes) {
    c.make();
    // Six frames give a change time to be drawn and the loop time to go idle again. Exactly one
    // more draw is expected, so a change that is missed fails the check just as one drawn twice
    // does.
    l.Frames(6);
    EXPECT_EQ(l.renderer.draws, drawn + 1) << c.what;
    drawn = l.renderer.draws;
    EXPECT_TRUE(l.front->idle()) << c.what;
  }
}

TEST(FrontEnd, MovingOrWaitingWorkKeepsItDrawing) {
  Loop l;
  eng::GameObject* mover = l.GameObject();
  mover->AddComponent<eng::MeshRenderer>();
  l.scene.tweens().Move(mover, {0, 0, 10}, 1.0f);
  l.Frames(30);
  EXPECT_FALSE(l.front->idle());
  // The tween lasts a second and is still under way after 30 frames, so every one of them had to
  // draw. The 60 frames that follow take it past its end.
  EXPECT_EQ(l.renderer.draws, 30);
  l.Frames(60);  // the tween is over
  EXPECT_TRUE(l.front->idle());
}

TEST(FrontEnd, GameTimeKeepsUpWithRealTimeWhileIdle) {
  Loop l;
  l.Frames(200);
  ASSERT_TRUE(l.front->idle());
  double real = l.window.Now();
  // Waiting must not slow the game down: the time spent in waits is still paid out as steps, and
  // the scene may differ from the window's clock by two steps at most.
  EXPECT_NEAR(l.scene.time(), real, 2.0 / 60);
  EXPECT_GT(l.window.waitedSeconds, 0.5 * real);  // most of it spent waiting
}

TEST(FrontEnd, AStallRunsAFewStepsOnly) {
  Loop l;
  l.Frames(3);
  uint64_t before = l.front->stepsRun();
  // Two seconds would be 120 steps at a sixtieth each; the single frame after the stall may run no
  // more than the clock's cap.
  l.window.Advance(2.0);
  l.Frames(1);
  EXPECT_EQ(l.front->stepsRun() - before, static_cast<uint64_t>(FrameClock::kMaxSteps));
}

class Chime : public eng::ComponentT<Chime> {
 public:
  void Start() override {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = "chime";
    // A constant level makes the mix easy to check: at full volume the first sample pulled is 0.5
    // as well.
    clip->samples.assign(100, 0.5f);
    auto* src = gameObject()->AddComponent<eng::AudioSource>();
    src->clip = clip;
    src->Play();
  }
};

TEST(FrontEnd, PlaysGoToTheAudioOutputAndAreMixed) {
  Loop l;
  l.scene.CreateObject("speaker")->AddComponent<Chime>();
  l.Frames(2);
  ASSERT_EQ(l.audio.submitted.size(), 1u);
  EXPECT_EQ(l.audio.submitted[0].clip->name, "chime");
  EXPECT_FLOAT_EQ(l.audio.Pull(1)[0], 0.5f);
  EXPECT_TRUE(eng::AudioLog::Instance().events().empty());  // taken, not left to grow
}

TEST(FrontEnd, TypedTextGoesToTheFocusedFieldAndShowsTheKeyboard) {
  Loop l;
  eng::GameObject* canvas = l.scene.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* fieldObj = l.scene.CreateObject("field", canvas);
  auto* field = fieldObj->AddComponent<eng::UIInputField>();  // fills the screen
  l.Frames(2);
  WindowEvent t;
  t.kind = WindowEvent::Kind::Text;
  t.text = "7";
  l.window.Queue(t);  // nothing focused yet: dropped
  l.Frames(2);
  EXPECT_FALSE(l.window.textInput);
  // The field fills the screen, so a tap anywhere focuses it, and the focus is what turns the
  // window's text input on.
  l.Pointer(WindowEvent::Kind::PointerDown, {10, 10});
  l.Pointer(WindowEvent::Kind::PointerUp, {10, 10});
  l.Frames(2);
  EXPECT_TRUE(l.window.textInput);
  t.text = "12";
  // All three events wait in the queue together and must be handled in order: "12" is typed,
  // Backspace leaves "1", and Enter ends the focus, which also turns text input off. Had the
  // earlier "7" been kept, the field would end as "71".
  l.window.Queue(t);
  WindowEvent back;
  back.kind = WindowEvent::Kind::Backspace;
  l.window.Queue(back);
  WindowEvent enter;
  enter.kind = WindowEvent::Kind::Enter;
  l.window.Queue(enter);
  l.Frames(3);
  EXPECT_EQ(field->text, "1");
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(l.window.textInput);
}

TEST(FrontEnd, AQuitEndsTheLoop) {
  Loop l;
  WindowEvent q;
  q.kind = WindowEvent::Kind::Quit;
  l.window.Queue(q);
  // RunFrame is called directly because the Frames helper asserts that it returns true.
  EXPECT_FALSE(l.front->RunFrame());
}

}  // namespace
