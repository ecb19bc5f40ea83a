// First-play cards: the first time a level holds a piece or a rule the player
// has not met, a short card with a moving picture says how it works before
// play opens; the board takes no taps until it is closed (its control, a tap
// anywhere on it, or back). Each card shows once per install, remembered in
// the store; the settings can show them all again. Cards wait while another
// panel is in front, so they never cover one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

class CanvasUI;
class GameManage;
class CardPicture;

class TutorialCard : public eng::ComponentT<TutorialCard> {
 public:
  // In the order the pieces first come in the shipped levels.
  static const std::vector<std::string>& Names();
  // The store key that remembers a card was seen.
  static std::string SeenKey(std::string_view card);
  // The cards the level now on the board needs, in order, seen or not.
  static std::vector<std::string> NeededNow(int mode);

  // Off in headless runs and tools unless they ask, so scripted lines play as before.
  bool enabled = false;
  eng::ObjRef panel;  // "TutorialCard": full screen, a tap anywhere closes it
  eng::ObjRef title, body;
  eng::Ref<CardPicture> picture;
  eng::Ref<GameManage> game;
  eng::Ref<CanvasUI> canvasUI;  // what else is open in front of the board

  void Update(float dt) override;
  // The card in front is read: the next one, or back to the board.
  void Close();
  // From the settings: every card counts as unseen again; the ones of this
  // level show once the settings are closed.
  void ShowAgain();
  bool showing() const { return panel && panel->activeSelf(); }
  const std::vector<std::string>& queued() const { return queue_; }

 private:
  void QueueFor(int mode);
  bool OtherPanelInFront() const;
  void ShowFront();

  int builds_ = -1;
  std::vector<std::string> queue_;
};
