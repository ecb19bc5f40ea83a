/*
 * Queues the tutorial cards that suit the level on the board and are not marked seen, and shows
 * them one at a time. Update notices a new build by the game's levelsBuilt counter and refills the
 * queue from the board, through NeededNow and the seen flags in the store. ShowFront presents the
 * front card and suspends the game; the card stays in the queue until Close marks it seen and
 * moves on to the next.
 */
#include "flow/TutorialCard.h"

#include <algorithm>
#include <array>

#include "board/SlidingCal.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "flow/CanvasUI.h"
#include "flow/CardPicture.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "lightmode/LightRule.h"
#include "services/Texts.h"

namespace {

void SetText(const eng::ObjRef& o, const std::string& text) {
  if (o)
    if (auto* t = o->GetComponent<eng::UIText>()) t->text = text;
}

// Cubes of one direction that touch by their sides are one group.
int GroupCount(const SlidingCal& b) {
  // Flood fill with a stack of its own. A cell is marked when it is pushed, not when it is popped,
  // so it enters the stack once.
  std::vector<std::vector<char>> seen(b.maxrow, std::vector<char>(b.maxcol, 0));
  int groups = 0;
  for (int r = 0; r < b.maxrow; ++r)
    for (int c = 0; c < b.maxcol; ++c) {
      const int code = b.maptype[r][c];
      if (code < 1 || code > 4 || seen[r][c]) continue;
      ++groups;
      std::vector<std::array<int, 2>> stack{{r, c}};
      seen[r][c] = 1;
      while (!stack.empty()) {
        auto [y, x] = stack.back();
        stack.pop_back();
        const int around[4][2] = {{y - 1, x}, {y + 1, x}, {y, x - 1}, {y, x + 1}};
        for (const auto& n : around)
          if (n[0] >= 0 && n[0] < b.maxrow && n[1] >= 0 && n[1] < b.maxcol && !seen[n[0]][n[1]] &&
              b.maptype[n[0]][n[1]] == code) {
            seen[n[0]][n[1]] = 1;
            stack.push_back({n[0], n[1]});
          }
      }
    }
  return groups;
}

}  // namespace

const std::vector<std::string>& TutorialCard::Names() {
  // ShowAgain resets just these names, so a card that NeededNow can return must be listed here as
  // well. The names are also part of the store and text keys.
  static const std::vector<std::string> names = {"slide",    "border", "knock",     "wall",       "movewall",
                                                 "bomb",     "flip",   "dark",      "camps",      "loss"};
  return names;
}

std::string TutorialCard::SeenKey(std::string_view card) { return "cardSeen_" + std::string(card); }

std::vector<std::string> TutorialCard::NeededNow(int mode) {
  std::vector<std::string> out;
  if (mode == 2) {
    const LightRule* rules = LightRule::GetInstance();
    bool dark = false, fixed = false, any = false;
    for (int r = 0; r < rules->maxrow; ++r)
      for (int c = 0; c < rules->maxcol; ++c) {
        const int camp = rules->maptype[r][c];
        any = any || camp != 0;
        dark = dark || camp == 1;
        fixed = fixed || camp >= 3;
      }
    if (!any) return out;
    out.push_back("flip");
    if (dark) out.push_back("dark");
    if (fixed) out.push_back("camps");
    // A level is lost with cubes left that keep nothing alive: dark ones, or pink and green.
    if (dark || fixed) out.push_back("loss");
    return out;
  }
  const SlidingCal* board = SlidingCal::GetInstance();
  bool cubes = false, wall = false, moving = false, bomb = false;
  for (int r = 0; r < board->maxrow; ++r)
    for (int c = 0; c < board->maxcol; ++c) {
      const int code = board->maptype[r][c];
      cubes = cubes || (code >= 1 && code <= 4);
      wall = wall || code == 5;
      moving = moving || (code >= 6 && code <= 9);
      bomb = bomb || code == 11;
    }
  if (!cubes) return out;
  // With one group of cubes, a wall and a bomb on the board, the result is slide, border, wall,
  // bomb; knock needs a second group.
  out = {"slide", "border"};
  if (GroupCount(*board) >= 2) out.push_back("knock");
  if (wall) out.push_back("wall");
  if (moving) out.push_back("movewall");
  if (bomb) out.push_back("bomb");
  return out;
}

void TutorialCard::QueueFor(int mode) {
  queue_.clear();
  eng::Store& store = eng::Store::Instance();
  for (const std::string& name : NeededNow(mode))
    if (store.GetInt(SeenKey(name), 0) == 0) queue_.push_back(name);
}

bool TutorialCard::OtherPanelInFront() const { return canvasUI && canvasUI->PanelInFront(); }

void TutorialCard::Update(float) {
  if (!enabled || !game) return;
  if (game->levelsBuilt != builds_) {
    builds_ = game->levelsBuilt;
    // A card of the level before that was never read goes: this level's come instead.
    if (showing()) panel->SetActive(false);
    QueueFor(GameData::GetInstance()->nowgamemode);
  }
  // While another panel is in front the queue is kept, and a later Update tries again.
  if (queue_.empty() || showing()) return;
  if (OtherPanelInFront()) return;
  ShowFront();
}

// Needs a queue that is not empty.
void TutorialCard::ShowFront() {
  const std::string& name = queue_.front();
  SetText(title, texts::Get("card." + name + ".title"));
  SetText(body, texts::Get("card." + name + ".text"));
  if (picture) picture->Play(name);
  if (panel) panel->SetActive(true);
  GameData::GetInstance()->gamesuspend = true;
}

void TutorialCard::Close() {
  // Without this check, a call with no card up would mark a waiting card as seen.
  if (!showing()) return;
  if (!queue_.empty()) {
    // Seen is set on closing rather than on showing, so a card that Update took down unread comes
    // back for a level that needs it.
    eng::Store::Instance().SetInt(SeenKey(queue_.front()), 1);
    queue_.erase(queue_.begin());
  }
  panel->SetActive(false);
  // Cards held back here by another panel stay queued for Update.
  if (!queue_.empty() && !OtherPanelInFront()) {
    ShowFront();
    return;
  }
  GameData::GetInstance()->gamesuspend = false;
}

void TutorialCard::ShowAgain() {
  eng::Store::Instance().Update([](eng::Store::Batch& b) {
    for (const std::string& name : Names()) b.SetInt(SeenKey(name), 0);
  });
  // Only the queue is refilled here; Update puts the card up.
  if (enabled) QueueFor(GameData::GetInstance()->nowgamemode);
}
