// Interface elements named by their path of object names from the canvas down
// ("Canvas/ChooseLevel/chapterinterface/chapterlist/2/lockcube"), so that
// `arrowcubes sim`, the window's tests and tools can find and press them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/UI.h"

namespace setup {

struct UiEntry {
  std::string path;
  std::optional<std::string> text;  // the element's own text, if it has one
  bool interactable = false;        // a button that takes clicks now
  eng::Rect rect;                   // screen pixels from the bottom left
};

std::string UiPath(const eng::GameObject& element);
// Every shown element, front to back.
std::vector<UiEntry> ListUi(const eng::Scene& scene);
// The front-most shown element whose path ends with `path` at a '/' and whose
// centre is on the screen (a list scrolled away is not there to press); none
// when there is none.
std::optional<UiEntry> FindUi(const eng::Scene& scene, const std::string& path);
bool CentreOnScreen(const eng::Scene& scene, const UiEntry& e);
// The screen point a press on it lands on: its centre, kept on the screen.
eng::Vec2 PressPoint(const eng::Scene& scene, const UiEntry& e);

}  // namespace setup
