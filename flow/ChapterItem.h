// One chapter of the chooser's chapter page. Its object name is its chapter
// number; the two locks are its children.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

class ChooseLevel;

class ChapterItem : public eng::ComponentT<ChapterItem> {
 public:
  eng::ObjRef lockcube2;  // locked
  eng::ObjRef lockcube;   // the video lock

  // Binds the item's own control to CheckThis and the video lock's to ADlock.
  void Awake() override;
  void CheckThis();
  void ADlock();
  void SetUnlock(int num);

  void RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) override;
};

// The chooser of an item: the ChooseLevel of its great-grandparent (item ->
// container -> page -> chooser). Null, with a log line, when the layout is
// not that.
ChooseLevel* ChooserOfItem(eng::GameObject* item, const char* who);
// The item's number parsed back from its name; false, with a log line, when
// the name is not a decimal number.
bool ItemNumber(const eng::GameObject* item, const char* who, int& out);
