// The pointer as the pieces read it: pressed, held and released in a frame,
// from events the front end (or a replay) queued before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"

namespace {

using eng::Vec2;

struct Event {
  char kind;  // 'p' press, 'r' release, 'm' move
  Vec2 at;
};
struct State {
  bool down, held, up;
  Vec2 at;
  bool operator==(const State&) const = default;
};
std::ostream& operator<<(std::ostream& os, const State& s) {
  return os << "{down " << s.down << ", held " << s.held << ", up " << s.up << ", at " << s.at.x << ","
            << s.at.y << "}";
}

TEST(Input, EventsBecomeTheFramesPointerState) {
  struct Row {
    const char* what;
    std::vector<std::vector<Event>> frames;  // events queued before each frame
    std::vector<State> expect;
  };
  const Vec2 a{100, 200}, b{300, 400};
  const Row rows[] = {
      {"a tap is pressed and released in one frame",
       {{{'p', a}, {'r', a}}, {}},
       {{true, false, true, a}, {false, false, false, a}}},
      {"a press held over frames, then let go",
       {{{'p', a}}, {}, {{'m', b}}, {{'r', b}}},
       {{true, true, false, a}, {false, true, false, a}, {false, true, false, b}, {false, false, true, b}}},
      {"two taps queued together are two taps, one frame each",
       {{{'p', a}, {'r', a}, {'p', b}, {'r', b}}, {}, {}},
       {{true, false, true, a}, {true, false, true, b}, {false, false, false, b}}},
      {"a release then a new press: the press waits a frame",
       {{{'p', a}}, {{'r', a}, {'p', b}}, {}},
       {{true, true, false, a}, {false, false, true, a}, {true, true, false, b}}},
      {"a release without a press is no release", {{{'r', a}}}, {{false, false, false, a}}},
      {"moving without a press only moves", {{{'m', b}}}, {{false, false, false, b}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    eng::Input in;
    for (size_t f = 0; f < r.frames.size(); ++f) {
      for (const Event& e : r.frames[f]) {
        if (e.kind == 'p') in.QueuePress(e.at);
        if (e.kind == 'r') in.QueueRelease(e.at);
        if (e.kind == 'm') in.QueueMove(e.at);
      }
      in.BeginFrame();
      EXPECT_EQ((State{in.GetPointerDown(), in.GetPointer(), in.GetPointerUp(), in.pointerPosition()}),
                r.expect[f])
          << "frame " << f;
    }
    EXPECT_FALSE(in.hasQueuedEvents());
  }
}

// The frame loop reads the queue at its start: a tap queued between frames is
// seen by every step of the next frame, and only that one.
class PressWatcher : public eng::ComponentT<PressWatcher> {
 public:
  std::vector<uint64_t> framesPressed;
  void Update(float) override {
    if (scene()->input().GetPointerDown()) framesPressed.push_back(scene()->frameCount());
  }
};

TEST(Input, ATapShowsInTheUpdatesOfTheNextFrameOnly) {
  eng::Scene scene;
  auto* first = scene.CreateObject("first")->AddComponent<PressWatcher>();
  auto* second = scene.CreateObject("second")->AddComponent<PressWatcher>();
  scene.Step(1.0f / 60);
  scene.input().QueueTap({10, 10});
  scene.Step(1.0f / 60);
  scene.Step(1.0f / 60);
  EXPECT_EQ(first->framesPressed, std::vector<uint64_t>{2});
  EXPECT_EQ(second->framesPressed, std::vector<uint64_t>{2});
}

}  // namespace
