/*
 * Turns a tap on the item's button into a call of the chooser's ItemChoose; without an item number
 * or a chooser the tap does nothing.
 */
#include "flow/LevelItem.h"

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "flow/ChapterItem.h"
#include "flow/ChooseLevel.h"

void LevelItem::Awake() {
  eng::Ref<LevelItem> self(this);
  if (auto* b = gameObject()->GetComponent<eng::UIButton>())
    b->onClick = [self] {
      if (self) self->CheckThis();
    };
}

void LevelItem::CheckThis() {
  int num = 0;
  if (!ItemNumber(gameObject(), "LevelItem.CheckThis", num)) return;
  if (ChooseLevel* chooser = ChooserOfItem(gameObject(), "LevelItem.CheckThis")) chooser->ItemChoose(num);
}
