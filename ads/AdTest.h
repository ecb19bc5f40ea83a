// The test panel of the rewarded videos: asks for a video whose reward hides
// the panel, and pops up messages from the "Prefabs/ui/adoutmes" template.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace eng {
class UIText;
}

class AdTest : public eng::ComponentT<AdTest> {
 public:
  eng::ObjRef outputgo;         // nothing reads it
  eng::Ref<eng::UIText> mestext;  // the text of the last message shown

  void Start() override;
  void Adtest();
  void AdMessage();
  void ShowText(const std::string& str);
};
