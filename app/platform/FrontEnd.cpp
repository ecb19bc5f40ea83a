#include "app/platform/FrontEnd.h"

#include "app/platform/SceneDrawList.h"
#include "engine/Audio.h"
#include "engine/MainThreadQueue.h"
#include "engine/PointerSink.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace arrowcubes::platform {

FrontEnd::FrontEnd(Window& window, Renderer& renderer, AudioOutput& audio, eng::Scene& scene)
    : window_(window), renderer_(renderer), audio_(audio), scene_(scene) {
  scene_.SetScreenSize(window_.width(), window_.height());
}

bool FrontEnd::Handle(const WindowEvent& e) {
  eng::Input& in = scene_.input();
  auto typedTo = [&]() -> eng::Canvas* {
    for (eng::Canvas* c : scene_.FindObjectsOfType<eng::Canvas>())
      if (c->focusedField()) return c;
    return nullptr;
  };
  switch (e.kind) {
    case WindowEvent::Kind::Quit:
      quit_ = true;
      return false;
    // Taps, drags and zooms are told apart in the game's own gestures.
    case WindowEvent::Kind::PointerDown:
      if (eng::PointerSink* g = scene_.pointerSink()) g->Press(e.position);
      else in.QueuePress(e.position);
      return true;
    case WindowEvent::Kind::PointerUp:
      if (eng::PointerSink* g = scene_.pointerSink()) g->Release(e.position);
      else in.QueueRelease(e.position);
      return true;
    case WindowEvent::Kind::PointerMove:
      if (eng::PointerSink* g = scene_.pointerSink()) g->Move(e.position);
      else in.QueueMove(e.position);
      return true;
    case WindowEvent::Kind::Wheel:
      if (eng::PointerSink* g = scene_.pointerSink()) g->Wheel(e.position, e.amount);
      needDraw_ = true;
      return true;
    case WindowEvent::Kind::Pinch:
      if (eng::PointerSink* g = scene_.pointerSink()) g->Pinch(e.position, e.amount);
      needDraw_ = true;
      return true;
    case WindowEvent::Kind::Resized:
      scene_.SetScreenSize(e.width, e.height);
      if (afterResize) afterResize();
      needDraw_ = true;
      return false;
    case WindowEvent::Kind::Exposed:
      needDraw_ = true;
      return false;
    case WindowEvent::Kind::Text:
      if (eng::Canvas* c = typedTo()) c->QueueText(e.text);
      return true;
    case WindowEvent::Kind::Backspace:
      if (eng::Canvas* c = typedTo()) c->QueueBackspace();
      return true;
    case WindowEvent::Kind::Enter:
      if (eng::Canvas* c = typedTo()) c->QueueSubmit();
      return true;
    case WindowEvent::Kind::Back:
      if (onBack) onBack();
      return true;
  }
  return false;
}

void FrontEnd::FollowTextInput() {
  bool want = false;
  for (eng::Canvas* c : scene_.FindObjectsOfType<eng::Canvas>()) want = want || c->focusedField();
  if (want != textInput_) {
    textInput_ = want;
    window_.SetTextInput(want);
  }
}

void FrontEnd::Draw() {
  renderer_.Draw(reader_.list());
  window_.Present();
  ++framesDrawn_;
}

bool FrontEnd::RunFrame() {
  if (idle()) window_.WaitEvent(kIdleWake);
  bool input = false;
  WindowEvent e;
  while (window_.PollEvent(e)) input = Handle(e) || input;
  if (quit_) return false;
  if (input) quietFrames_ = 0;

  int steps = clock_.Advance(window_.Now());
  if (steps == 0 && !needDraw_) {
    // Nothing due yet (a display faster than the game, or no vsync): wait
    // for the next step, or for input.
    if (!input && !idle()) window_.WaitEvent(clock_.TimeToNextStep());
    return true;
  }

  bool busy = input || needDraw_ || reader_.list().particlesPlaying > 0;
  for (int i = 0; i < steps; ++i) {
    // Work posted for the main thread (the advertising network, where it has no
    // thread of its own, pumps its timers through it) keeps the loop stepping.
    bool waiting = scene_.HasPendingWork() || eng::MainThreadQueue::Instance().pending() > 0;
    scene_.Step(static_cast<float>(clock_.step()));
    ++stepsRun_;
    if (afterStep) afterStep();
    busy = busy || waiting || scene_.transformChangesLastFrame() > 0;
  }
  // Work asked for in the last step (a search that goes on in the next) keeps
  // the loop awake too: asleep, the next step might never come.
  busy = busy || (steps > 0 && scene_.HasPendingWork());
  audio_.Submit(eng::AudioLog::Instance().Take());
  FollowTextInput();

  // A timer may change a text or a colour with nothing moving (a countdown):
  // the draw list is asked every turn; it reads only what was announced as
  // changed, and the frame is drawn again when something differs.
  bool changed = reader_.Read(scene_);
  quietFrames_ = busy || changed ? 0 : quietFrames_ + 1;
  if (changed || needDraw_) Draw();
  needDraw_ = false;
  return true;
}

void FrontEnd::Run() {
  while (RunFrame()) {
  }
}

}  // namespace arrowcubes::platform
