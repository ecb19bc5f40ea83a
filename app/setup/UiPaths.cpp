/*
 * Flattens the laid-out interface into a list of searchable entries. ListUi names each element
 * through UiPath; FindUi returns the first entry whose path fits and whose centre passes
 * CentreOnScreen. No list is kept, so each non-empty search lays out the scene again.
 */
#include "app/setup/UiPaths.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace setup {

std::string UiPath(const eng::GameObject& element) {
  std::string path = element.name;
  for (const eng::GameObject* o = &element; !o->GetComponent<eng::Canvas>() && o->parent();) {
    o = o->parent();
    path = o->name + "/" + path;
  }
  return path;
}

std::vector<UiEntry> ListUi(const eng::Scene& scene) {
  std::vector<eng::UIElement> all = eng::LayoutUI(scene);
  std::vector<UiEntry> out;
  out.reserve(all.size());
  // Reversed so that the front-most element comes first; FindUi's first match depends on this
  // order.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const eng::GameObject& o = *it->object;
    UiEntry e;
    e.path = UiPath(o);
    if (auto* t = o.GetComponent<eng::UIText>(); t && t->enabled()) e.text = t->text;
    auto* b = o.GetComponent<eng::UIButton>();
    e.interactable = b && b->isActiveAndEnabled() && b->interactable && !it->greyed;
    e.rect = it->rect;
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<UiEntry> FindUi(const eng::Scene& scene, const std::string& path) {
  if (path.empty()) return std::nullopt;
  for (UiEntry& e : ListUi(scene)) {
    if (e.path.size() < path.size()) continue;
    if (e.path.compare(e.path.size() - path.size(), path.size(), path) != 0) continue;
    if (!CentreOnScreen(scene, e)) continue;
    // For "cube", "2/lockcube" has 'k' at index 10 - 4 - 1 = 5, not '/', so it is refused.
    if (e.path.size() == path.size() || e.path[e.path.size() - path.size() - 1] == '/') return e;
  }
  return std::nullopt;
}

bool CentreOnScreen(const eng::Scene& scene, const UiEntry& e) {
  eng::Vec2 c = e.rect.center();
  return c.x >= 0 && c.y >= 0 && c.x < static_cast<float>(scene.screenWidth()) &&
         c.y < static_cast<float>(scene.screenHeight());
}

eng::Vec2 PressPoint(const eng::Scene& scene, const UiEntry& e) {
  eng::Vec2 c = e.rect.center();
  // A width of 1080 allows x up to 1079; max keeps the upper bound at zero for an empty screen.
  c.x = std::clamp(c.x, 0.0f, static_cast<float>(std::max(0, scene.screenWidth() - 1)));
  c.y = std::clamp(c.y, 0.0f, static_cast<float>(std::max(0, scene.screenHeight() - 1)));
  return c;
}

}  // namespace setup
