#include "flow/GameMode.h"

#include "engine/Log.h"
#include "flow/ChooseLevel.h"

void GameMode::ComdeChoose(int gamemode) {
  ChooseLevel* chooser = levelchooseinter ? levelchooseinter->GetComponent<ChooseLevel>() : nullptr;
  if (!chooser) {
    // The mode panel stays up, so the player is not left with nothing.
    eng::Log::Write("GameMode: no chooser panel with a ChooseLevel; the mode panel stays open");
    return;
  }
  levelchooseinter->SetActive(true);
  chooser->StartChange(gamemode);
  gameObject()->SetActive(false);
}
