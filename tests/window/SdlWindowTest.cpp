// SDL's mouse and touch events become the one primary pointer, each tap once.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <vector>

#include "app/platform/sdl/SdlWindow.h"

namespace {

using arrowcubes::platform::SdlWindow;
using arrowcubes::platform::WindowEvent;
using Kind = WindowEvent::Kind;

// Builds a mouse event with only the fields the rows need. SDL_Event is a union, and motion and
// button events lay out their fields differently, so the branch on type fills the matching member.
// For a motion event the button argument goes unused; which is kept in both cases, since it tells
// a real mouse from one made up from touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, not as points. With the 200 by 400 area
// used below, 0.25, 0.5 becomes 50, 200.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

struct Seen {
  Kind kind;
  eng::Vec2 at;
  bool operator==(const Seen& o) const { return kind == o.kind && at == o.at; }
};

// gtest finds this overload through the argument's namespace, so a failed comparison lists
// readable kinds and positions.
void PrintTo(const Seen& s, std::ostream* os) { *os << int(s.kind) << "@(" << s.at.x << "," << s.at.y << ")"; }

struct TranslateRow {
  const char* what;
  std::vector<SDL_Event> in;
  float scale;  // drawable pixels per window point
  // The events expected, in order. Input that should be ignored simply has no entry here.
  std::vector<Seen> out;
};

void PrintTo(const TranslateRow& r, std::ostream* os) { *os << r.what; }

class SdlPointer : public ::testing::TestWithParam<TranslateRow> {};

TEST_P(SdlPointer, BecomesOnePrimaryPointer) {
  const TranslateRow& r = GetParam();
  // One state serves the whole row, because later events depend on earlier ones: a move counts
  // only after a press, and a second finger only matters while the first is held. Each row starts
  // afresh.
  SdlWindow::PointerState st;
  std::vector<Seen> got;
  for (const SDL_Event& e : r.in) {
    WindowEvent w;
    // Only a true result is recorded, so an event that should have been dropped makes the list too
    // long and fails the row. The 200 and 400 are drawable pixels, not window points.
    if (SdlWindow::Translate(e, st, r.scale, r.scale, 200, 400, w)) got.push_back({w.kind, w.position});
  }
  EXPECT_EQ(got, r.out) << r.what;
}

// SDL puts this id in the which field of mouse events it makes up from touches.
const Uint32 kTouch = SDL_TOUCH_MOUSEID;

// Mouse points are taken at their centre, scaled, then flipped: 10, 20 at scale 1 gives 10.5 and
// 400 - 20.5 = 379.5; at scale 2 it gives 21 and 400 - 41 = 359. Finger positions get no half
// point, so a touch at 0, 0 lands on 0, 400.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlPointer,
    ::testing::Values(
        TranslateRow{"a mouse click, y flipped to go up",
                     {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEBUTTONUP, 12, 22)},
                     1,
                     {{Kind::PointerDown, {10.5f, 379.5f}}, {Kind::PointerUp, {12.5f, 377.5f}}}},
        TranslateRow{"a touch and the mouse events made up from it",
                     {Finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 50, 200, kTouch),
                      Finger(SDL_FINGERUP, 5, 0.25f, 0.5f), Mouse(SDL_MOUSEBUTTONUP, 50, 200, kTouch)},
                     1,
                     {{Kind::PointerDown, {50, 200}}, {Kind::PointerUp, {50, 200}}}},
        TranslateRow{"a second finger is no pointer",
                     {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
                      Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), Finger(SDL_FINGERUP, 2, 0.1f, 0.1f),
                      Finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f), Finger(SDL_FINGERUP, 1, 0.5f, 0.25f)},
                     1,
                     {{Kind::PointerDown, {100, 200}}, {Kind::PointerMove, {100, 300}}, {Kind::PointerUp, {100, 300}}}},
        TranslateRow{"the mouse moving counts only while its button is down",
                     {Mouse(SDL_MOUSEMOTION, 1, 1), Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), Mouse(SDL_MOUSEMOTION, 3, 1),
                      Mouse(SDL_MOUSEBUTTONUP, 3, 1), Mouse(SDL_MOUSEMOTION, 9, 9)},
                     1,
                     {{Kind::PointerDown, {1.5f, 398.5f}}, {Kind::PointerMove, {3.5f, 398.5f}},
                      {Kind::PointerUp, {3.5f, 398.5f}}}},
        TranslateRow{"other buttons and a mouse during a touch are ignored",
                     {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT), Finger(SDL_FINGERDOWN, 3, 0, 0),
                      Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), Finger(SDL_FINGERUP, 3, 0, 0)},
                     1,
                     {{Kind::PointerDown, {0, 400}}, {Kind::PointerUp, {0, 400}}}},
        TranslateRow{"window points on a high-density screen",
                     {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)},
                     2,
                     {{Kind::PointerDown, {21, 359}}}}),
    [](const auto& info) {
      std::string n = info.param.what;
      // gtest accepts only letters, digits and underscores in a test name, and names must be
      // unique, so two descriptions may not differ in punctuation alone.
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(SdlKeys, TextBackspaceAndEnter) {
  SdlWindow::PointerState st;
  WindowEvent w;
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // The character takes three bytes in UTF-8, so this also checks that text beyond ASCII comes
  // through whole.
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "关");
  ASSERT_TRUE(SdlWindow::Translate(t, st, 1, 1, 10, 10, w));
  EXPECT_EQ(w.kind, Kind::Text);
  EXPECT_EQ(w.text, "关");
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_BACKSPACE;
  ASSERT_TRUE(SdlWindow::Translate(k, st, 1, 1, 10, 10, w));
  EXPECT_EQ(w.kind, Kind::Backspace);
  k.key.keysym.sym = SDLK_RETURN;
  ASSERT_TRUE(SdlWindow::Translate(k, st, 1, 1, 10, 10, w));
  EXPECT_EQ(w.kind, Kind::Enter);
  // A letter key gives no event of its own, since its character arrives as SDL_TEXTINPUT;
  // reporting both would type it twice.
  k.key.keysym.sym = SDLK_a;
  EXPECT_FALSE(SdlWindow::Translate(k, st, 1, 1, 10, 10, w));
}

}  // namespace
