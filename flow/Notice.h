// A short line over everything for a moment: what a tap that did nothing
// would otherwise leave unsaid (no video to be had, what opens a lock).
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace eng {
class Scene;
}

class Notice : public eng::ComponentT<Notice> {
 public:
  static constexpr float kSeconds = 2.5f;

  eng::ObjRef label;  // the text; the object this component sits on is shown and hidden

  // Says `text` on the scene's notice, if it has one (logged either way).
  static void Say(eng::Scene* scene, const std::string& text);
  void Show(const std::string& text);
  void Hide();
  const InvokeTable& Invocables() const override;
};
