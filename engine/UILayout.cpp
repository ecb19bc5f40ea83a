/*
 * Finds the grid cell of one child by counting its parent's active children afresh, so hidden
 * siblings leave no gap.
 */
#include "engine/UILayout.h"

#include "engine/GameObject.h"

namespace eng {

Vec2 GridOffset(const GameObject& child) {
  const GameObject* parent = child.parent();
  const UIGridLayout* grid = parent ? parent->GetComponent<UIGridLayout>() : nullptr;
  if (!grid || !grid->enabled()) return {};
  int index = 0, shown = 0;
  for (size_t i = 0; i < parent->childCount(); ++i) {
    const GameObject* c = parent->child(i);
    if (c == &child) break;
    if (c->activeSelf() && !c->isDestroyed()) ++index;
  }
  for (size_t i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->activeSelf() && !parent->child(i)->isDestroyed()) ++shown;
  const int cols = grid->columns > 0 ? grid->columns : 1;
  const int row = index / cols, col = index % cols;
  // The last row's cells are centred when it is not full.
  const int inRow = (row == (shown - 1) / cols) ? shown - row * cols : cols;
  // Five shown in 3 columns: index 4 is row 1, column 1, and that row holds 2, so x is (1 - 0.5) *
  // 200 = 100. With none shown, inRow is 0 and cols replaces it.
  const float x = (static_cast<float>(col) - static_cast<float>((inRow > 0 ? inRow : cols) - 1) * 0.5f) * grid->cellSize.x;
  const float y = -grid->top - static_cast<float>(row) * grid->cellSize.y;
  return {x, y};
}

}  // namespace eng
