// Dragging a list: its limits from the number of items, the 20-pixel step,
// the factor of two, and which presses start a drag.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "services/ClickIsOverUI.h"
#include "services/Drag.h"

namespace {

// Drives a Drag component on a built scene with queued pointer input and reads back its limits and
// the list's position. DragScene builds the canvas, sets Drag's fields while the list is inactive,
// then enables it and steps past the delay after which the limits are set. The helpers Press, Move
// and Release queue one event and run one frame, so a test reads like a gesture. Expected
// positions follow from the item layout and the constructor arguments. The last test uses the same
// scene to ask ClickIsOverUI what lies under a point.
constexpr float kDt = 1.0f / 60;

// A full-screen canvas: a background named "view" behind the list, the list
// with its items (tagged "Item"), and an unrelated panel beside it.
struct DragScene {
  eng::Scene scene;
  // Raw pointers into scene, which this struct does not delete; they are of no use once scene is
  // gone.
  eng::GameObject *canvas, *view, *list, *other;
  Drag* drag = nullptr;

  DragScene(int items, bool transverse, float onenum, float onetime, float startmin, float startmax) {
    scene.SetScreenSize(1000, 2000);
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    view = Box("view", canvas, {0, 0}, {1000, 2000});
    other = Box("other", canvas, {0, 1800}, {200, 200});
    list = scene.CreateObject("list", canvas);
    // A zero-sized rect at the origin, so the list's local position is exactly the offset that
    // Drag gives it.
    Rect(list, {0, 0}, {0, 0});
    for (int i = 0; i < items; ++i) {
      // Item i covers x 100 to 900 and y from 100 + 150 * i for 140 pixels: item 1 is 100 to 240,
      // item 2 is 250 to 390. The test points are chosen from these numbers.
      eng::GameObject* item = Box(std::to_string(i + 1).c_str(), list, {100, 100.0f + 150 * i}, {800, 140});
      item->tag = "Item";
    }
    // Inactive before Drag is added, so that enabling it later finds all its fields already set.
    list->SetActive(false);
    drag = list->AddComponent<Drag>();
    drag->movelist = list;
    drag->clickcueb1 = view;
    // An empty list has no child 0, so the panel stands in as the second model object.
    drag->clickcueb2 = items > 0 ? list->child(0) : other;
    drag->istransverse = transverse;
    drag->onenum = onenum;
    drag->onetime = onetime;
    drag->startmin = startmin;
    drag->startmax = startmax;
    list->SetActive(true);  // enabling sets the limits 0.1 s later
    // Ten frames are about 0.167 s, comfortably past the 0.1 s wait.
    Step(10);
  }
  // With anchors and pivot all at zero, pos is a corner of the rect, and a box covers pos to pos +
  // size.
  void Rect(eng::GameObject* o, eng::Vec2 pos, eng::Vec2 size) {
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = size;
    o->SetLocalPosition({pos.x, pos.y, 0});
  }
  eng::GameObject* Box(const char* name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size) {
    eng::GameObject* o = scene.CreateObject(name, parent);
    Rect(o, pos, size);
    o->AddComponent<eng::UIImage>();
    return o;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) scene.Step(kDt);
  }
  void Press(eng::Vec2 p) {
    scene.input().QueuePress(p);
    Step();
  }
  void Move(eng::Vec2 p) {
    scene.input().QueueMove(p);
    Step();
  }
  void Release(eng::Vec2 p) {
    scene.input().QueueRelease(p);
    Step();
  }
  float y() const { return list->localPosition().y; }
  float x() const { return list->localPosition().x; }
};

// The arguments of one DragScene, then the limits expected from them.
struct LimitRow {
  const char* what;
  int items;
  bool transverse;
  float onenum, onetime, startmin, startmax;
  float min, max;
};

// The expected values fit k = (items - 1) / onetime. Vertical adds k * onenum to startmax: eleven
// items give 10 * 260 - 1350 = 1250. Horizontal subtracts it from startmin: four items give 0 -
// 1.5 * 300 = -450.
TEST(Drag, LimitsFollowTheNumberOfItems) {
  const LimitRow rows[] = {
      {"one item: k is 0, vertical max raised to min", 1, false, 300, 2, -100, -400, -100, -100},
      {"one item: k is 0, horizontal min capped at max", 1, true, 300, 2, 50, -400, -400, -400},
      {"four items two to a step: k is 1.5", 4, false, 300, 2, 0, 0, 0, 450},
      {"four items, horizontal: min goes down by 450", 4, true, 300, 2, 0, 0, -450, 0},
      {"the defaults give a range of zero", 5, false, -400, 2, -400, -400, -400, -400},
      {"eleven items one to a step", 11, false, 260, 1, 0, -1350, 0, 1250},
  };
  for (const LimitRow& r : rows) {
    SCOPED_TRACE(r.what);
    DragScene s(r.items, r.transverse, r.onenum, r.onetime, r.startmin, r.startmax);
    EXPECT_FLOAT_EQ(s.drag->min, r.min);
    EXPECT_FLOAT_EQ(s.drag->max, r.max);
    // Must hold even for rows whose startmin is above startmax, such as -100 and -400.
    EXPECT_LE(s.drag->min, s.drag->max);
    // The list is put at its start: vertical at min, horizontal at max.
    EXPECT_FLOAT_EQ(r.transverse ? s.x() : s.y(), r.transverse ? r.max : r.min);
  }
}

TEST(Drag, TheLimitsWaitForTheTenthOfASecond) {
  DragScene s(4, false, 300, 2, 0, 0);
  s.list->SetActive(false);
  s.list->AddComponent<eng::UIImage>();  // not an item: the count is of children
  // A fifth child without the "Item" tag still counts: k becomes 4 / 2 = 2, and the limit 2 * 300
  // = 600.
  s.Box("5", s.list, {0, 0}, {10, 10});
  s.list->SetActive(true);
  // Five frames are 0.083 s, short of the wait; two more make 0.117 s.
  s.Step(5);
  EXPECT_FLOAT_EQ(s.drag->max, 450) << "not yet";
  s.Step(2);
  EXPECT_FLOAT_EQ(s.drag->max, 600);
}

TEST(Drag, MovesTwiceThePointerInStepsOfMoreThanTwentyPixels) {
  DragScene s(11, false, 260, 1, 0, -1350);
  const eng::Vec2 start{500, 180};  // on item 1
  s.Press(start);
  ASSERT_TRUE(s.drag->isdrag);
  s.Move({500, 200});
  EXPECT_FLOAT_EQ(s.y(), 0) << "20 pixels: nothing";
  s.Move({500, 201});
  EXPECT_FLOAT_EQ(s.y(), 42) << "21 pixels: twice that";
  // Small movements add up until they pass 20.
  s.Move({500, 211});
  s.Move({500, 221});
  EXPECT_FLOAT_EQ(s.y(), 42);
  s.Move({500, 222});
  EXPECT_FLOAT_EQ(s.y(), 84);
  // Past the top limit the list stops there; back, it moves at once.
  s.Move({500, 1500});
  EXPECT_FLOAT_EQ(s.y(), 1250);
  // The overshoot is not remembered: 30 pixels back from 1500 give 1250 - 60 = 1190.
  s.Move({500, 1470});
  EXPECT_FLOAT_EQ(s.y(), 1190);
  s.Release({500, 1470});
  EXPECT_FALSE(s.drag->isdrag);
  s.Move({500, 100});
  EXPECT_FLOAT_EQ(s.y(), 1190) << "no drag once released";
}

TEST(Drag, AHorizontalListMovesAlongX) {
  DragScene s(4, true, 300, 2, 0, 0);
  s.Press({500, 1000});  // on the background
  // The pointer moves -30 in x and 300 in y; only x counts, doubled to -60.
  s.Move({470, 1300});
  EXPECT_FLOAT_EQ(s.x(), -60);
  EXPECT_FLOAT_EQ(s.y(), 0) << "the other axis stays";
  // Another -370 would lead to -800, so the list stops at min.
  s.Move({100, 1300});
  EXPECT_FLOAT_EQ(s.x(), -450);
}

TEST(Drag, OnlyPressesOnTheChosenObjectsStartADrag) {
  DragScene s(4, false, 300, 2, 0, 0);
  s.Press({50, 1900});  // "other": another name and another tag
  EXPECT_FALSE(s.drag->isdrag);
  s.Move({50, 1500});
  EXPECT_FLOAT_EQ(s.y(), 0);
  s.Release({50, 1500});
  // The model is item 1, so this press is accepted by tag rather than by being the same object.
  s.Press({500, 330});  // item 2, tagged like the model
  EXPECT_TRUE(s.drag->isdrag);
  s.Release({500, 330});
  s.Press({950, 1000});  // the background, named like the model
  EXPECT_TRUE(s.drag->isdrag);
}

TEST(Drag, AnEmptyListIsTheLimitsOfOneAndSaysSo) {
  eng::Log::Clear();
  DragScene s(0, false, 300, 2, 10, -400);
  EXPECT_TRUE(eng::Log::Contains("Drag: \"list\" has no items"));
  EXPECT_FLOAT_EQ(s.drag->min, 10);
  EXPECT_FLOAT_EQ(s.drag->max, 10);
  s.Press({500, 1000});
  // Both limits are 10, so even a 500-pixel drag leaves the list in place.
  s.Move({500, 1500});
  EXPECT_FLOAT_EQ(s.y(), 10);
}

TEST(Drag, ADragIsNoClickOnTheItemUnderThePress) {
  DragScene s(4, false, 300, 2, 0, 0);
  int clicks = 0;
  eng::GameObject* item = s.list->child(1);
  item->AddComponent<eng::UIButton>()->onClick = [&] { ++clicks; };
  s.Press({500, 330});
  s.Release({500, 330});
  EXPECT_EQ(clicks, 1) << "a tap still clicks";
  s.Press({500, 330});
  s.Move({500, 360});
  // Back at the press point the list is back too, so the release falls on the pressed item. The
  // missing click is therefore due to the drag, not to the item having moved away.
  s.Move({500, 330});
  s.Release({500, 330});
  EXPECT_EQ(clicks, 1);
}

TEST(ClickIsOverUI, NamesTheFrontMostElementUnderAPoint) {
  DragScene s(2, false, 300, 2, 0, 0);
  ClickIsOverUI* c = ClickIsOverUI::GetInstance();
  EXPECT_EQ(c->IsPointerOverUIObject(eng::Vec2{500, 180}), s.list->child(0));
  EXPECT_EQ(c->IsPointerOverUIObject(eng::Vec2{50, 1000}), s.view);
  EXPECT_EQ(c->IsPointerOverUIObject(s.list, eng::Vec2{50, 1000}), nullptr) << "not in that tree";
  EXPECT_EQ(c->IsPointerOverUIObject(s.canvas, eng::Vec2{500, 330}), s.list->child(1));
  // The overload taking a pointer number has no point of its own, so a frame must first bring the
  // pointer over item 1.
  s.scene.input().QueueMove({500, 180});
  s.Step();
  EXPECT_TRUE(c->IsPointerOverUIObject(0));
  EXPECT_FALSE(c->IsPointerOverUIObject(1)) << "one pointer only";
}

}  // namespace
