// Lays the shown children of an interface element out in a grid, row by row
// from the top: each child sits at its cell, moved by its own local position.
// Children anchored at the top centre of their parent line up as expected.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"

namespace eng {

class GameObject;

class UIGridLayout : public ComponentT<UIGridLayout> {
 public:
  int columns = 1;
  Vec2 cellSize{200, 200};  // from one cell's centre to the next, canvas units
  float top = 0;            // from the parent's top centre to the first row's centre
};

// Where the grid of its parent puts a child, relative to the place its own
// anchors give it; zero outside a grid.
Vec2 GridOffset(const GameObject& child);

}  // namespace eng
