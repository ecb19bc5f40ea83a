// A container's grid: its shown children in rows from the top, the last row centred.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/UILayout.h"

namespace {

TEST(UIGridLayout, PlacesTheShownChildrenRowByRow) {
  eng::Scene s;
  s.SetScreenSize(1000, 2000);
  eng::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* list = s.CreateObject("list", canvas);
  auto* rt = list->AddComponent<eng::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 0};
  auto* grid = list->AddComponent<eng::UIGridLayout>();
  grid->columns = 3;
  grid->cellSize = {300, 250};
  grid->top = 100;
  std::vector<eng::GameObject*> items;
  for (int i = 0; i < 8; ++i) {
    eng::GameObject* o = s.CreateObject(std::to_string(i), list);
    auto* r = o->AddComponent<eng::RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->sizeDelta = {200, 200};
    items.push_back(o);
  }
  items[1]->SetActive(false);  // a hidden child takes no cell
  items[7]->SetLocalPosition({0, 40, 0});  // its own position moves it within its cell
  struct Row {
    int item;
    float x, y;  // the centre, screen pixels
  };
  const Row rows[] = {
      {0, 200, 1900}, {2, 500, 1900}, {3, 800, 1900},  // first row
      {4, 200, 1650}, {5, 500, 1650}, {6, 800, 1650},  // second row
      {7, 500, 1440},                                 // alone in the last row: centred
  };
  for (const Row& r : rows) {
    eng::Vec2 c = eng::ScreenRect(*items[static_cast<size_t>(r.item)]).center();
    EXPECT_FLOAT_EQ(c.x, r.x) << "item " << r.item;
    EXPECT_FLOAT_EQ(c.y, r.y) << "item " << r.item;
  }
  EXPECT_EQ(eng::GridOffset(*list).x, 0) << "the list itself is in no grid";
}

}  // namespace
