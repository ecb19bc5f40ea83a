// The direction codes of the board: 1 left, 2 up (toward row 0), 3 right, 4 down.
#pragma once

namespace direction {

// The row and column change of one step; false (and no change) for any other code.
inline bool Step(int dir, int& dr, int& dc) {
  dr = dc = 0;
  switch (dir) {
    case 1: dc = -1; return true;
    case 2: dr = -1; return true;
    case 3: dc = 1; return true;
    case 4: dr = 1; return true;
    default: return false;
  }
}

}  // namespace direction
