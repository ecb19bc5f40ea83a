// Layout of interface rectangles on the screen, hits on the front-most element,
// button clicks and the text input.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace {

using eng::GameObject;
using eng::Rect;
using eng::RectTransform;
using eng::Vec2;

constexpr float kDt = 1.0f / 60;

// Builds an element under a parent. Where the two anchors meet, `size` is the element's own size;
// where they are apart it is added to the span between them, so {-20, -40} between the corners of
// a 1080 x 1920 parent gives 1060 x 1880. `pos` shifts the pivot from its anchor and goes in
// through the local position.
GameObject* Element(eng::Scene& s, GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pivot,
                    Vec2 size, Vec2 pos = {}) {
  GameObject* o = s.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = aMin;
  rt->anchorMax = aMax;
  rt->pivot = pivot;
  rt->sizeDelta = size;
  o->SetLocalPosition({pos.x, pos.y, 0});
  return o;
}

// `expected` is the lower left corner, then width and height, in screen pixels with y going up: a
// centred 100 x 50 element on 1080 x 1920 starts at 540 - 50 = 490 and 960 - 25 = 935.
struct LayoutRow {
  const char* what;
  Vec2 aMin, aMax, pivot, size, pos;
  float parentScale;
  Rect expected;
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const LayoutRow& r, std::ostream* os) { *os << r.what; }

class UILayout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(UILayout, PlacesTheElementOnTheScreen) {
  const LayoutRow& r = GetParam();
  eng::Scene s;
  // Every expected rectangle in the table is worked out for this size.
  s.SetScreenSize(1080, 1920);
  GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  // A full-screen panel carries the scale, as the screen fit scales the canvas's children.
  GameObject* panel = Element(s, canvas, "panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  // The panel's pivot is its middle, so a scale of 0.5 shrinks it about (540, 960) to 270..810 by
  // 480..1440. The "scaled parent" row then stands on y = 480 + 100 * 0.5 = 530, 100 wide and 40
  // high.
  panel->SetLocalScale({r.parentScale, r.parentScale, 1});
  GameObject* e = Element(s, panel, "e", r.aMin, r.aMax, r.pivot, r.size, r.pos);
  Rect got = eng::ScreenRect(*e);
  // Compared within a thousandth of a pixel, as anchors and scales go through float arithmetic.
  EXPECT_NEAR(got.x, r.expected.x, 1e-3) << r.what;
  EXPECT_NEAR(got.y, r.expected.y, 1e-3) << r.what;
  EXPECT_NEAR(got.w, r.expected.w, 1e-3) << r.what;
  EXPECT_NEAR(got.h, r.expected.h, 1e-3) << r.what;
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, UILayout,
    ::testing::Values(
        LayoutRow{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, 1, {490, 935, 100, 50}},
        LayoutRow{"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}, 1,
                  {500, 915, 100, 50}},
        LayoutRow{"bottom centre, pivot at its foot", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 80}, {0, 100}, 1,
                  {440, 100, 200, 80}},
        LayoutRow{"top right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, 1, {970, 1860, 100, 50}},
        LayoutRow{"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, 1,
                  {10, 20, 1060, 1880}},
        LayoutRow{"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0}, 1, {0, 1800, 1080, 120}},
        // Under a panel scaled by 0.5 about the screen's centre, sizes and offsets halve.
        LayoutRow{"scaled parent", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 80}, {0, 100}, 0.5f,
                  {490, 530, 100, 40}},
        LayoutRow{"scaled parent, stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0.5f,
                  {270, 480, 540, 960}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so spaces and commas are
      // replaced. Two rows whose names differ only in such characters would collide.
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A canvas with two overlapping buttons, the second drawn over the first.
struct ButtonBoard {
  // Both buttons have their top right corner at (600, 600), so the larger one shows only to the
  // left of and below the smaller. Creation order decides which is drawn over the other, so `back`
  // has to be made first.
  eng::Scene s;
  GameObject* canvas;
  GameObject* back;
  GameObject* front;
  std::vector<std::string> clicks;

  ButtonBoard() {
    s.SetScreenSize(1000, 1000);
    canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    back = Button("back", {400, 400});   // 200..600
    front = Button("front", {200, 200});  // 400..600, over the back one's corner
    s.Step(kDt);
  }
  GameObject* Button(const char* name, Vec2 size) {
    GameObject* o = Element(s, canvas, name, {0, 0}, {0, 0}, {1, 1}, size, {600, 600});
    o->AddComponent<eng::UIImage>();
    auto* b = o->AddComponent<eng::UIButton>();
    // The handler keeps `this` and the bare `name` pointer: the board must stay where it was
    // built, and the name must outlive the button, as a string literal does.
    b->onClick = [this, name] { clicks.push_back(name); };
    return o;
  }
  // Runs a frame of its own, so a Release after it always comes in a later frame than the press.
  void Press(Vec2 p) {
    s.input().QueuePress(p);
    s.Step(kDt);
  }
  void Release(Vec2 p) {
    s.input().QueueRelease(p);
    s.Step(kDt);
  }
};

TEST(UIHits, TheFrontMostElementThatTakesHitsWins) {
  ButtonBoard b;
  EXPECT_EQ(eng::RaycastUI(b.s, {500, 500}), b.front);
  EXPECT_EQ(eng::RaycastUI(b.s, {300, 300}), b.back);
  EXPECT_EQ(eng::RaycastUI(b.s, {100, 100}), nullptr);
  // Front to back, the reverse of the order LayoutUI gives.
  EXPECT_EQ(eng::RaycastUIAll(b.s, {500, 500}), (std::vector<GameObject*>{b.front, b.back}));

  // A child is over its parent, but a label that takes no hits lets them through.
  GameObject* label = b.s.CreateObject("label", b.front);
  // The label is given no anchors or size, and covers the whole of its parent button.
  label->AddComponent<eng::UIText>()->text = "go";
  EXPECT_EQ(eng::RaycastUI(b.s, {500, 500}), label);
  label->GetComponent<eng::UIText>()->raycastTarget = false;
  EXPECT_EQ(eng::RaycastUI(b.s, {500, 500}), b.front);

  b.front->SetActive(false);
  EXPECT_EQ(eng::RaycastUI(b.s, {500, 500}), b.back);
  // With the front button hidden, the back one is the last thing under the point. Its image stops
  // taking hits and its button is removed, and a frame runs before the check.
  b.back->GetComponent<eng::UIImage>()->raycastTarget = false;
  b.back->RemoveComponent(b.back->GetComponent<eng::UIButton>());
  b.s.Step(kDt);
  EXPECT_FALSE(eng::IsPointerOverUI(b.s, {500, 500}));
}

TEST(UIHits, AHigherCanvasIsOverALowerOne) {
  ButtonBoard b;
  GameObject* top = b.s.CreateObject("TopCanvas");
  top->AddComponent<eng::Canvas>()->sortingOrder = 1;
  GameObject* cover = b.s.CreateObject("cover", top);
  cover->AddComponent<eng::UIImage>();  // fills the screen
  EXPECT_EQ(eng::RaycastUI(b.s, {500, 500}), cover);
  // The new order counts at the very next raycast, without a frame in between.
  top->GetComponent<eng::Canvas>()->sortingOrder = -1;
  EXPECT_EQ(eng::RaycastUI(b.s, {500, 500}), b.front);
}

// press[i] goes with release[i], so `release` needs at least as many points as `press`.
// `sameFrame` decides whether a pair is queued before one Step or spread over three.
struct ClickRow {
  const char* what;
  std::vector<Vec2> press, release;  // same frame when both hold one point
  bool sameFrame;
  bool interactable;
  std::vector<std::string> clicks;
};

void PrintTo(const ClickRow& r, std::ostream* os) { *os << r.what; }

class UIClicks : public ::testing::TestWithParam<ClickRow> {};

TEST_P(UIClicks, ClickOnReleaseOverTheButtonPressed) {
  const ClickRow& r = GetParam();
  ButtonBoard b;
  // Only the front button is switched. In the "not interactable" row the back button also lies
  // under (500, 500), and the empty click list shows that the press does not fall through to it.
  b.front->GetComponent<eng::UIButton>()->interactable = r.interactable;
  for (size_t i = 0; i < r.press.size(); ++i) {
    if (r.sameFrame) {
      b.s.input().QueuePress(r.press[i]);
      b.s.input().QueueRelease(r.release[i]);
      b.s.Step(kDt);
    } else {
      b.Press(r.press[i]);
      b.s.Step(kDt);  // held a while
      b.Release(r.release[i]);
    }
  }
  EXPECT_EQ(b.clicks, r.clicks) << r.what;
}

// The front button spans 400..600 and the back one 200..600 both ways: (450, 450) is in both,
// (250, 250) only in the back one, and (100, 100) and (900, 900) in neither.
INSTANTIATE_TEST_SUITE_P(
    Buttons, UIClicks,
    ::testing::Values(ClickRow{"press and release on it", {{500, 500}}, {{520, 480}}, false, true, {"front"}},
                      ClickRow{"a tap in one frame", {{500, 500}}, {{500, 500}}, true, true, {"front"}},
                      ClickRow{"only the front one", {{450, 450}}, {{450, 450}}, true, true, {"front"}},
                      ClickRow{"released over another", {{500, 500}}, {{250, 250}}, false, true, {}},
                      ClickRow{"pressed elsewhere", {{100, 100}}, {{500, 500}}, false, true, {}},
                      ClickRow{"released off every button", {{500, 500}}, {{900, 900}}, false, true, {}},
                      ClickRow{"not interactable", {{500, 500}}, {{500, 500}}, true, false, {}},
                      ClickRow{"two taps", {{500, 500}, {250, 250}}, {{500, 500}, {250, 250}}, true, true,
                               {"front", "back"}}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(UIClicksWhileHidden, AButtonHiddenBetweenPressAndReleaseIsNotClicked) {
  ButtonBoard b;
  b.Press({500, 500});
  b.front->SetActive(false);
  // The back button is now the front-most under this point, but the press did not begin on it, so
  // it gets no click either.
  b.Release({500, 500});
  EXPECT_TRUE(b.clicks.empty());
  EXPECT_EQ(b.canvas->GetComponent<eng::Canvas>()->pressedButton(), nullptr);
}

TEST(UIInput, TypedTextGoesToTheFocusedField) {
  ButtonBoard b;
  // Covers 600..900 by 100..160, clear of both buttons, so the taps at (700, 130) land on the
  // field alone.
  GameObject* fieldObj = Element(b.s, b.canvas, "field", {0, 0}, {0, 0}, {0, 0}, {300, 60}, {600, 100});
  auto* field = fieldObj->AddComponent<eng::UIInputField>();
  field->characterLimit = 4;
  auto* canvas = b.canvas->GetComponent<eng::Canvas>();

  canvas->QueueText("x");  // nothing focused: dropped
  // The tap is handled in the same Step as the "x" queued before it: the field ends the frame
  // focused but still empty.
  b.s.input().QueueTap({700, 130});
  b.s.Step(kDt);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(canvas->focusedField(), field);
  EXPECT_EQ(field->text, "");

  canvas->QueueText("第1");
  canvas->QueueText("关");
  b.s.Step(kDt);
  EXPECT_EQ(field->text, "第1关");
  canvas->QueueBackspace();  // one whole character, three bytes
  // The backspace leaves two characters, so only "2" and "3" fit under the limit of four. The
  // limit counts characters, not bytes: the result is six bytes long.
  canvas->QueueText("23456");
  b.s.Step(kDt);
  EXPECT_EQ(field->text, "第123");  // four characters at most

  // Submitting ends the focus within the frame that handles it.
  canvas->QueueSubmit();
  canvas->QueueText("9");
  b.s.Step(kDt);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text, "第123");

  // A press elsewhere takes the focus away too.
  b.s.input().QueueTap({700, 130});
  b.s.Step(kDt);
  b.s.input().QueueTap({900, 900});
  b.s.Step(kDt);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(canvas->focusedField(), nullptr);
}

TEST(UILayoutTree, ElementsComeBackToFrontWithTheirButtonState) {
  ButtonBoard b;
  b.front->GetComponent<eng::UIButton>()->interactable = false;
  GameObject* label = b.s.CreateObject("label", b.front);
  label->AddComponent<eng::UIText>();
  b.back->SetActive(false);
  b.Press({300, 300});  // a press outside the front button, on nothing now

  // A parent comes before its children, so a later element is drawn over an earlier one.
  std::vector<eng::UIElement> all = eng::LayoutUI(b.s);
  // An assertion rather than an expectation, because the lines below index three elements.
  ASSERT_EQ(all.size(), 3u);  // canvas, front, label; the hidden one is left out
  EXPECT_EQ(all[0].object, b.canvas);
  EXPECT_EQ(all[1].object, b.front);
  EXPECT_EQ(all[2].object, label);
  EXPECT_FALSE(all[0].greyed);
  EXPECT_TRUE(all[1].greyed);
  EXPECT_TRUE(all[2].greyed);  // a label inside the greyed button is greyed too
  EXPECT_EQ(all[2].rect, all[1].rect);
}

}  // namespace
