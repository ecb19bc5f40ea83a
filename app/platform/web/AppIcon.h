// The game's icon for a phone's home screen, drawn here: an arrow cube seen
// from above on the game's night blue. No picture from elsewhere.
#pragma once

#include "app/platform/Image.h"

namespace arrowcubes::platform {

enum class IconShape {
  Rounded,  // the cube on a rounded square, clear around it
  Full,     // the whole square filled, the cube inside the middle 80% (a
            // maskable icon, cut to any shape; a touch icon the phone rounds)
};

Image DrawAppIcon(int size, IconShape shape);

// The colours the page and the manifest use around the game, as "#rrggbb".
constexpr const char* kThemeColour = "#1a1c2b";

}  // namespace arrowcubes::platform
