// A label that keeps the row of the text table it shows, so that a change of
// language can show every label again in the new one.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

class TextLabel : public eng::ComponentT<TextLabel> {
 public:
  std::string key;
  std::vector<std::string> args;

  // Shows the row on the text of `o` (or of its child "Text", as a button has
  // it) and keeps the row there. Returns `o`.
  static eng::GameObject* Bind(eng::GameObject* o, std::string key, std::vector<std::string> args = {});
  // Every kept label of the scene, shown ones and hidden ones, in the current language.
  static void RelabelAll(eng::Scene& scene);

  void Apply();
};
