/*
 * Answers taps on one chapter: the item's own button opens the chapter, the lock's button asks for
 * the video. Both read the number from the object's name and climb to the chooser, so an item
 * renamed or moved to another depth does nothing but write a log line.
 */
#include "flow/ChapterItem.h"

#include <string>

#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/WholeNumber.h"
#include "flow/ChooseLevel.h"
#include "flow/Notice.h"
#include "services/Texts.h"

ChooseLevel* ChooserOfItem(eng::GameObject* item, const char* who) {
  eng::GameObject* o = item;
  for (int up = 0; up < 3 && o; ++up) o = o->parent();
  ChooseLevel* chooser = o ? o->GetComponent<ChooseLevel>() : nullptr;
  if (!chooser)
    eng::Log::Write(std::string(who) + ": item \"" + item->name + "\" is not item -> list -> page -> chooser; nothing happens");
  return chooser;
}

bool ItemNumber(const eng::GameObject* item, const char* who, int& out) {
  if (!eng::ParseWholeNumber(item->name, out)) {
    eng::Log::Write(std::string(who) + ": item name " + eng::WholeNumberError(item->name) +
                    "; nothing happens");
    return false;
  }
  return true;
}

void ChapterItem::Awake() {
  // The buttons keep these callbacks, so each checks that the item still exists before calling it.
  eng::Ref<ChapterItem> self(this);
  if (auto* b = gameObject()->GetComponent<eng::UIButton>())
    b->onClick = [self] {
      if (self) self->CheckThis();
    };
  if (lockcube)
    if (auto* b = lockcube->GetComponent<eng::UIButton>())
      b->onClick = [self] {
        if (self) self->ADlock();
      };
}

void ChapterItem::CheckThis() {
  int num = 0;
  if (!ItemNumber(gameObject(), "ChapterItem.CheckThis", num)) return;
  // Names the last level of the chapter before: chapter 3 gives 20. The chapter page still opens,
  // and the chooser refuses its unreached levels one by one.
  if (lockcube2 && lockcube2->activeSelf())
    Notice::Say(scene(), texts::Format("notice.chapterLocked", {std::to_string(num * 10 - 10)}));
  if (ChooseLevel* chooser = ChooserOfItem(gameObject(), "ChapterItem.CheckThis")) chooser->ChooseChapter(num);
}

void ChapterItem::ADlock() {
  int num = 0;
  if (!ItemNumber(gameObject(), "ChapterItem.ADlock", num)) return;
  if (ChooseLevel* chooser = ChooserOfItem(gameObject(), "ChapterItem.ADlock")) chooser->UnLockMaxLev(num, lockcube);
}

// 1 shows the full lock and leaves the video lock as it was; 2 shows only the video lock; any
// other number hides both.
void ChapterItem::SetUnlock(int num) {
  if (num == 1) {
    if (lockcube2) lockcube2->SetActive(true);
    return;
  }
  if (lockcube2) lockcube2->SetActive(false);
  if (lockcube) lockcube->SetActive(num == 2);
}

void ChapterItem::RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) {
  lockcube2 = map(lockcube2);
  lockcube = map(lockcube);
}
