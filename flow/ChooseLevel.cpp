#include "flow/ChooseLevel.h"

#include <limits>
#include <string>

#include "ads/AdData.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/ChapterItem.h"
#include "flow/DailyRecord.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/LevelStars.h"
#include "flow/Notice.h"
#include "flow/PlayerData.h"
#include "scene/MapScripts.h"
#include "services/TextLabel.h"
#include "services/Texts.h"

namespace {

void Show(const eng::ObjRef& o, bool on) {
  if (o) o->SetActive(on);
}

// Destruction waits for the end of the frame, but the list is filled again in
// this one: the old items leave the list at once, so that neither their names
// nor their number are seen beside the new ones.
void ClearList(eng::GameObject* list) {
  if (!list) return;
  for (eng::GameObject* item : list->children()) {
    item->SetActive(false);
    item->SetParent(nullptr, false);
    item->scene()->Destroy(item);
  }
}

void SetText(eng::GameObject* item, const char* child, const std::string& text) {
  eng::GameObject* o = item->FindChild(child);
  if (auto* t = o ? o->GetComponent<eng::UIText>() : nullptr)
    t->text = text;
  else
    eng::Log::Write(std::string("ChooseLevel: item template has no \"") + child + "\" text");
}

// A text of the table, kept for a change of language.
void SetText(eng::GameObject* item, const char* child, const char* key, int n) {
  eng::GameObject* o = item->FindChild(child);
  if (o && o->GetComponent<eng::UIText>())
    TextLabel::Bind(o, key, {std::to_string(n)});
  else
    eng::Log::Write(std::string("ChooseLevel: item template has no \"") + child + "\" text");
}

eng::GameObject* Copy(eng::GameObject& tmpl, eng::GameObject* list, int i) {
  eng::GameObject* item = list->scene()->Instantiate(tmpl, list);
  item->name = std::to_string(i);
  item->SetLocalPosition({0, 0, 0});
  item->SetActive(true);
  return item;
}

void ShowChapterStars(eng::GameObject* item, int mode, int chapter) {
  const int won = LevelStars::Sum(mode, chapter * 10 - 9, chapter * 10);
  if (eng::GameObject* o = item->FindChild("count"))
    if (auto* t = o->GetComponent<eng::UIText>()) t->text = texts::Format("menu.chapterStars", {std::to_string(won), "30"});
}

// The earned stars one by one, and the mark on the level the progress stands at.
void ShowLevelStars(eng::GameObject* item, int mode, int level, int progress) {
  const int stars = LevelStars::Read(mode, level).stars;
  for (int i = 1; i <= 3; ++i)
    if (eng::GameObject* star = item->FindChild("star" + std::to_string(i))) star->SetActive(stars >= i);
  if (eng::GameObject* next = item->FindChild("nextMark")) next->SetActive(level == progress && stars == 0);
}

}  // namespace

void ChooseLevel::StartChange(int gamemode) {
  Show(chapterinterface, true);
  Show(levelinterface, false);
  chaptermaxnum = gamemode == 1 ? 11 : 3;
  nowgamemode = gamemode;
  SetChapter();
}

void ChooseLevel::SetChapter() {
  if (!chapterlist || !chapteritem) {
    eng::Log::Write("ChooseLevel.SetChapter: no chapter list or chapter template in the scene");
    return;
  }
  ClearList(chapterlist);
  for (int i = 1; i <= chaptermaxnum; ++i) {
    eng::GameObject* item = Copy(*chapteritem, chapterlist, i);
    const int best = PlayerData::GetInstance()->GetLevelInfo(nowgamemode);
    const int t = i * 10 - 10;
    auto* ci = item->GetComponent<ChapterItem>();
    if (best == t && ci) ci->SetUnlock(2);
    if (best < t && ci) Show(ci->lockcube2, true);
    SetText(item, "Text", "menu.chapter", i);
    ShowChapterStars(item, nowgamemode, i);
  }
}

void ChooseLevel::ChooseChapter(int num) {
  chapternum = num;
  Show(chapterinterface, false);
  Show(levelinterface, true);
  SetList();
}

void ChooseLevel::SetList() {
  if (!levellist || !levelitem) {
    eng::Log::Write("ChooseLevel.SetList: no level list or level template in the scene");
    return;
  }
  ClearList(levellist);
  const int best = PlayerData::GetInstance()->GetLevelInfo(nowgamemode);
  for (int p = 1; p <= 10; ++p) {
    eng::GameObject* item = Copy(*levelitem, levellist, p);
    const int level = chapternum * 10 + p - 10;
    if (level > best)
      if (auto* b = item->GetComponent<eng::UIButton>()) {
        b->interactable = false;
        // The first level of a chapter opens with the chapter's video, the others as the one before is won.
        const std::string why = level % 10 == 1 ? texts::Format("notice.chapterLocked", {std::to_string(level - 1)})
                                                : texts::Format("notice.levelLocked", {std::to_string(level - 1)});
        eng::Scene* sc = scene();
        b->onRefused = [sc, why] { Notice::Say(sc, why); };
      }
    SetText(item, "Text1", std::to_string(p));
    SetText(item, "Text2", "menu.levelItem", p);
    ShowLevelStars(item, nowgamemode, chapternum * 10 + p - 10, best);
  }
}

void ChooseLevel::ReturnChapter() {
  Show(chapterinterface, true);
  Show(levelinterface, false);
}

bool ChooseLevel::LevelFileExists(int mode, int level) {
  try {
    eng::Assets::LoadFile(LocalData::PathFor(mode == 1 ? "map" : "map2", level));
    return true;
  } catch (const eng::Error&) {
    return false;
  }
}

bool ChooseLevel::CanBuild(GameManage* game, int mode, int level) {
  // A level given as text (a level file on the command line) needs no shipped file.
  MapScripts* builder = game && game->map ? game->map->GetComponent<MapScripts>() : nullptr;
  if (mode == 1 && builder && builder->levelText) return true;
  return LevelFileExists(mode, level);
}

void ChooseLevel::ItemChoose(int num) {
  DailyRecord::Leave(gmsp.get());
  const int level = num + chapternum * 10 - 10;
  if (!CanBuild(gmsp.get(), nowgamemode, level)) {
    // Choosing it would clear the board and build nothing: the board, the
    // current level and the chooser stay as they are.
    eng::Log::Write("ChooseLevel.ItemChoose: level " + std::to_string(level) + " of mode " +
                    std::to_string(nowgamemode) + " has no file \"" +
                    LocalData::PathFor(nowgamemode == 1 ? "map" : "map2", level) + "\"; nothing changes");
    return;
  }
  GameData* state = GameData::GetInstance();
  state->nowchooselevel = level;
  state->nowgamemode = nowgamemode;
  if (gmsp)
    gmsp->initMap();
  else
    eng::Log::Write("ChooseLevel.ItemChoose: no game controller; the board is not rebuilt");
  state->gamesuspend = false;
  gameObject()->SetActive(false);
}

void ChooseLevel::UnLockMaxLev(int num, eng::GameObject* go) {
  nownum = num;
  nowgo = go;
  // Said before it is asked for: the request itself then fails with no word.
  if (!AdData::GetInstance()->service().AutoReady(AdData::mPlacementId_rewardvideo_all))
    Notice::Say(scene(), texts::Get("notice.noVideo"));
  eng::Ref<ChooseLevel> self(this);
  AdData::GetInstance()->showVideo([self] {
    if (self) self->AdMessage();
  });
}

void ChooseLevel::AdMessage() {
  const long long first = static_cast<long long>(nownum) * 10 - 9;
  const int level = first > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                    : first < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                               : static_cast<int>(first);
  // Read and written under the store's lock, and never lowered: another copy
  // may have gone past this chapter since the chooser was opened.
  PlayerData::GetInstance()->UpdateLevelInfo(nowgamemode, [&](int best) { return best < level ? level : best; });
  Show(nowgo, false);
}

void ChooseLevel::CloseChoose() { gameObject()->SetActive(false); }
