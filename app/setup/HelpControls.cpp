/*
 * Builds the help controls around one PlayHelp component: the objects it has to update are stored
 * in its fields, and the buttons call back into it through a Ref. Undo and hint go on the bottom
 * bar, a second undo on the loss panel, and the star labels on the result panel, so those panels
 * have to exist before this runs. The finish panel is made here too, and its button leads to the
 * chooser in the other mode.
 */
#include "app/setup/HelpControls.h"

#include "app/setup/PlayHelp.h"
#include "app/setup/UiParts.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "services/TextLabel.h"
#include "services/Texts.h"

namespace setup {

namespace {

using eng::Color;
using eng::GameObject;
using ui::Label;
using ui::Place;

constexpr Color kInk{1, 1, 1, 1};
constexpr Color kDarkInk{0.13f, 0.11f, 0.09f, 1};
constexpr Color kGold{0.98f, 0.80f, 0.26f, 1};
constexpr Color kHelp{0.55f, 0.80f, 0.98f, 1};
constexpr Color kPill{0.08f, 0.09f, 0.14f, 0.85f};

GameObject* HelpButton(eng::Scene& s, GameObject* parent, const char* name, const char* key, eng::Vec3 pos,
                       std::function<void()> onClick) {
  return ui::Button(s, parent, name, texts::Get(key), pos, {{185, 160}, kHelp, 28, kDarkInk, 48},
                    std::move(onClick));
}

// A line of text on a dark pill above the bottom bar. On the bar, not the
// canvas: the menu panels, made after the bar, cover it.
GameObject* Tip(eng::Scene& s, GameObject* bar, const char* name, float y, float width, float textSize) {
  // Anchored at the bar's top edge with the pivot at its own bottom, so `y` is the gap between the
  // bar and the pill. The radius of 50 is half the height of 100, which rounds the ends fully.
  // Neither the image nor the text takes hits, so taps pass through the notice to the board.
  GameObject* tip = s.CreateObject(name, bar);
  Place(tip, {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, y, 0}, {width, 100});
  auto* pill = tip->AddComponent<eng::UIImage>();
  pill->color = kPill;
  pill->cornerRadius = 50;
  pill->raycastTarget = false;
  auto* t = tip->AddComponent<eng::UIText>();
  t->fontSize = textSize;
  t->color = kInk;
  t->raycastTarget = false;
  return tip;
}

}  // namespace

void BuildHelpControls(eng::Scene& s, GameObject* canvas, GameObject* bar, GameManage* game,
                       GameObject* chooser) {
  // PlayHelp lives on the game's object, so without a game nothing is built, the finish panel
  // included.
  if (!game) return;
  auto* help = game->gameObject()->AddComponent<PlayHelp>();
  help->game = game->gameObject();
  eng::Ref<PlayHelp> ref(help);

  help->undoBtn = HelpButton(s, bar, "undoBtn", "play.undo", {-200, 0, 0}, [ref] {
    if (ref) ref->Undo();
  });
  help->hintBtn = HelpButton(s, bar, "hintBtn", "play.hint", {200, 0, 0}, [ref] {
    if (ref) ref->Hint();
  });

  // Above the bar: the counter, and over it the notices.
  help->tapsText = Tip(s, bar, "tapsText", 20, 520, 44);
  // The pills are 100 high and stacked with gaps of 20: the counter covers 20 to 120 above the
  // bar, this one 140 to 240, and the hint notice 260 to 360. Two shown together do not overlap.
  help->stuckTip = Tip(s, bar, "stuckTip", 140, 900, 48);
  TextLabel::Bind(help->stuckTip, "play.stuck");
  help->stuckTip->SetActive(false);
  help->hintTip = Tip(s, bar, "hintTip", 260, 700, 48);
  help->hintTip->SetActive(false);

  // The loss panel covers the bar: undo is offered on it too.
  if (game->gameOver)
    if (GameObject* box = game->gameOver->FindChild("Box")) {
      // Replay moves left to make room: its centre is then 380 from that of undo, which is 340
      // wide.
      if (GameObject* replay = box->FindChild("replaybtn")) replay->SetLocalPosition({-190, -150, 0});
      help->lossUndoBtn = ui::Button(s, box, "undoBtn", texts::Get("play.undo"), {190, -150, 0},
                                     {{340, 150}, kHelp, 24, kDarkInk, 48}, [ref] {
                                       if (ref) ref->Undo();
                                     });
    }

  // The result panel: this win's stars and the best so far.
  if (game->nextNode)
    if (GameObject* box = game->nextNode->FindChild("Box")) {
      GameObject* stars = Label(s, box, "starsText", "", 96, kGold);
      Place(stars, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40, 0}, {0, 120});
      GameObject* best = Label(s, box, "bestText", "", 40, kInk);
      Place(best, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -50, 0}, {0, 70});
      help->resultStars = stars;
      help->resultBest = best;
    }

  // The end of a mode, in front of the result panel.
  GameObject* finish = s.CreateObject("FinishPanel", canvas);
  Place(finish, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
  finish->AddComponent<eng::UIImage>()->color = {0, 0, 0, 0.7f};
  GameObject* box = s.CreateObject("Box", finish);
  Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {860, 700});
  auto* boxImg = box->AddComponent<eng::UIImage>();
  boxImg->color = {0.17f, 0.19f, 0.27f, 0.98f};
  boxImg->cornerRadius = 40;
  GameObject* title = Label(s, box, "Title", texts::Get("finish.title"), 80, kGold);
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -60, 0}, {0, 130});
  GameObject* count = Label(s, box, "modeStars", "", 60, kInk);
  Place(count, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40, 0}, {0, 100});
  help->finishPanel = finish;
  help->finishStars = count;
  // The result panel may be missing, in which case its handle is empty and the callback passes
  // over it.
  eng::ObjRef finishRef(finish), chooserRef(chooser), resultRef(game->nextNode);
  ui::Button(s, box, "otherMode", texts::Get("finish.otherMode"), {0, -210, 0},
             {{560, 160}, kGold, 28, kDarkInk, 50}, [finishRef, chooserRef, resultRef] {
               if (finishRef) finishRef->SetActive(false);
               if (resultRef) resultRef->SetActive(false);
               // Without a chooser it stops before gamesuspend is set, since closing the chooser
               // is what clears that flag again.
               if (!chooserRef) return;
               GameData* state = GameData::GetInstance();
               // Mode 2 leads to mode 1, and any other value leads to mode 2.
               const int other = state->nowgamemode == 2 ? 1 : 2;
               state->gamesuspend = true;
               // The panel is made active first, and then StartChange is told which mode to list.
               chooserRef->SetActive(true);
               if (auto* ch = chooserRef->GetComponent<ChooseLevel>()) ch->StartChange(other);
             });
  finish->SetActive(false);
}

}  // namespace setup
