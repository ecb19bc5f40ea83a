/*
 * Makes the benchmark's level text from fixed formulas, with no random choice, and builds a play
 * scene from it, so runs can be compared.
 */
#include <string>

#include "app/platform/web/FrameBench.h"
#include "app/setup/PlayScene.h"
#include "engine/Scene.h"
#include "flow/GameData.h"

namespace arrowcubes::platform {

std::string FrameBenchLevel() {
  std::string s = "level 21x21\n";
  for (int r = 0; r < 21; ++r) {
    s += "r" + std::to_string(r);
    for (int c = 0; c < 21; ++c) {
      std::string cell;
      // The first match wins, so the rarer cells come before the bands. Row 4, column 9 reaches
      // the last case: 4 / 3 + 9 / 4 = 3, giving "4".
      if ((r == 10 && c % 5 == 2) || (c == 10 && r % 7 == 3)) cell = "5";
      else if (r == 5 && c == 5) cell = "6:3";
      else if (r == 15 && c == 15) cell = "6:1";
      else if ((r * 21 + c) % 37 == 0) cell = "11";
      else cell = std::to_string(1 + ((r / 3 + c / 4) % 4));
      s += "," + cell;
    }
    s += "\n";
  }
  // Drops the newline after the last row.
  s.pop_back();
  return s;
}

std::unique_ptr<eng::Scene> BuildFrameBenchScene() {
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions o;
  o.screenWidth = kFrameBenchWidth;
  o.screenHeight = kFrameBenchHeight;
  o.levelText = FrameBenchLevel();
  return setup::BuildPlayScene(o);
}

}  // namespace arrowcubes::platform
