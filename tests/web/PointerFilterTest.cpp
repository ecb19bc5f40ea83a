// The browser's touches and mouse as the game's one pointer: each script of
// browser events against the pointer events that must come out of it.
#include "app/platform/web/PointerFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using arrowcubes::platform::PointerFilter;
using arrowcubes::platform::WindowEvent;
using Kind = WindowEvent::Kind;

// One browser event and the pointer event it must cause. The time reaches the filter only for
// TouchEnd and MouseDown; in other steps it just shows the order.
struct Step {
  enum What { TouchStart, TouchMove, TouchEnd, MouseDown, MouseMove, MouseUp } what;
  long id = 0;        // finger, or mouse button
  double at = 0;      // seconds
  const char* out;    // "down", "move", "up", or "" for nothing
};

struct Script {
  const char* name;
  std::vector<Step> steps;
};

// "other" matches no script's expectation, so an unexpected kind of event fails its step.
std::string Name(Kind k) {
  switch (k) {
    case Kind::PointerDown: return "down";
    case Kind::PointerMove: return "move";
    case Kind::PointerUp: return "up";
    default: return "other";
  }
}

class PointerScripts : public ::testing::TestWithParam<Script> {};

// One filter lives through the whole script, so each step is judged against the state the earlier
// ones left. Only kinds are compared here: the positions are fixed, and their conversion has a
// test of its own below.
TEST_P(PointerScripts, GiveOnePointer) {
  PointerFilter f;
  f.SetScale(1, 1, 100);
  int i = 0;
  for (const Step& s : GetParam().steps) {
    // Stays empty when the filter swallows the event, which compares equal to a script's "".
    std::optional<WindowEvent> e;
    switch (s.what) {
      case Step::TouchStart: e = f.TouchStart(s.id, 5, 5); break;
      case Step::TouchMove: e = f.TouchMove(s.id, 6, 6); break;
      case Step::TouchEnd: e = f.TouchEnd(s.id, 6, 6, s.at); break;
      case Step::MouseDown: e = f.MouseDown(static_cast<int>(s.id), 5, 5, s.at); break;
      case Step::MouseMove: e = f.MouseMove(6, 6); break;
      case Step::MouseUp: e = f.MouseUp(static_cast<int>(s.id), 6, 6); break;
    }
    EXPECT_EQ(e ? Name(e->kind) : std::string(), s.out) << "step " << i;
    ++i;
  }
  // Each script must also end with the pointer released; a press left held would pass the step
  // checks and show only here.
  EXPECT_FALSE(f.down()) << "the pointer is left held";
}

using S = Step;
// In tap_then_echo the finger lifts at 0.1, so the mouse press at 0.15 comes 0.05 seconds later
// and gives nothing, nor does its release. The press at 1.5 comes 1.4 seconds later and counts. In
// the scripts with two sources, whichever pressed first keeps the pointer until its own release:
// finger 2 neither moves nor lifts finger 1's press. In other_buttons, releasing button 1 leaves
// button 0 held.
INSTANTIATE_TEST_SUITE_P(
    Web, PointerScripts,
    ::testing::Values(
        Script{"tap", {{S::TouchStart, 7, 0, "down"}, {S::TouchEnd, 7, 0.1, "up"}}},
        // The browser's echo of a tap as mouse events is no second tap; a click a while later is.
        Script{"tap_then_echo",
               {{S::TouchStart, 7, 0, "down"}, {S::TouchEnd, 7, 0.1, "up"}, {S::MouseDown, 0, 0.15, ""},
                {S::MouseUp, 0, 0.16, ""}, {S::MouseDown, 0, 1.5, "down"}, {S::MouseUp, 0, 1.6, "up"}}},
        Script{"second_finger",
               {{S::TouchStart, 1, 0, "down"}, {S::TouchStart, 2, 0.1, ""}, {S::TouchMove, 2, 0.2, ""},
                {S::TouchMove, 1, 0.2, "move"}, {S::TouchEnd, 2, 0.3, ""}, {S::TouchEnd, 1, 0.4, "up"}}},
        Script{"mouse_while_finger_down",
               {{S::TouchStart, 1, 0, "down"}, {S::MouseDown, 0, 0.1, ""}, {S::MouseUp, 0, 0.2, ""},
                {S::TouchEnd, 1, 0.3, "up"}}},
        Script{"finger_while_mouse_down",
               {{S::MouseDown, 0, 0, "down"}, {S::TouchStart, 1, 0.1, ""}, {S::TouchEnd, 1, 0.2, ""},
                {S::MouseMove, 0, 0.3, "move"}, {S::MouseUp, 0, 0.4, "up"}}},
        Script{"other_buttons",
               {{S::MouseDown, 2, 0, ""}, {S::MouseUp, 2, 0.1, ""}, {S::MouseDown, 0, 0.2, "down"},
                {S::MouseUp, 1, 0.3, ""}, {S::MouseUp, 0, 0.4, "up"}}},
        Script{"moves_and_ends_without_a_press",
               {{S::MouseMove, 0, 0, ""}, {S::MouseUp, 0, 0, ""}, {S::TouchMove, 3, 0, ""}, {S::TouchEnd, 3, 0, ""}}}),
    [](const ::testing::TestParamInfo<Script>& i) { return std::string(i.param.name); });

TEST(PointerFilter, TurnsPagePixelsIntoDrawablePixelsFromTheBottom) {
  PointerFilter f;
  f.SetScale(2, 3, 900);  // 2 drawable pixels per page pixel across, 3 down; 900 high
  // Across, 10 * 2 = 20. Down, 20 * 3 = 60 from the top, which is 900 - 60 = 840 from the bottom.
  auto down = f.TouchStart(1, 10, 20);
  ASSERT_TRUE(down);
  EXPECT_FLOAT_EQ(down->position.x, 20);
  EXPECT_FLOAT_EQ(down->position.y, 840);
  // 300 * 3 = 900 is the full height, so the release lands on the bottom edge, at 0.
  auto up = f.TouchEnd(1, 0, 300, 0);
  ASSERT_TRUE(up);
  EXPECT_FLOAT_EQ(up->position.x, 0);
  EXPECT_FLOAT_EQ(up->position.y, 0);
}

}  // namespace
