// Play on a level that a test writes inline.
#pragma once

#include <optional>
#include <string>

#include "app/setup/PlayScene.h"

namespace testlevels {

// No text: the chosen level's file.
inline setup::PlaySceneOptions InlineLevelOptions(const std::optional<std::string>& levelText, int screenWidth,
                                                  int screenHeight) {
  setup::PlaySceneOptions opt;
  if (levelText) {
    opt.levelText = *levelText;
    opt.levelSource = "inline level";
  }
  opt.screenWidth = screenWidth;
  opt.screenHeight = screenHeight;
  return opt;
}

}  // namespace testlevels
