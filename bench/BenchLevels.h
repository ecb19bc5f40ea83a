// Levels the benchmarks play.
#pragma once

#include <string>

namespace benchlevels {

// 21 x 21, every cell a piece (arrow cubes of all four ways, a few walls and
// bombs): a tap rarely clears much, so a long line of taps still leaves a game.
inline std::string Full21x21() {
  std::string text = "bench";
  for (int c = 0; c < 21; ++c) text += ",c" + std::to_string(c);
  for (int r = 0; r < 21; ++r) {
    text += "\nr" + std::to_string(r);
    for (int c = 0; c < 21; ++c) {
      int v = 1 + (r * 7 + c * 3 + (r * c) % 5) % 4;
      if ((r * 13 + c * 5) % 37 == 0) v = 5;
      if ((r * 11 + c * 17) % 53 == 0) v = 11;
      text += "," + std::to_string(v);
    }
  }
  return text;
}

}  // namespace benchlevels
