/*
 * Creates the one shared state on first use; level 0 falls back to the mode's saved progress.
 */
#include "flow/GameData.h"

#include "flow/PlayerData.h"

GameData* GameData::instance = nullptr;

GameData* GameData::GetInstance() {
  if (!instance) instance = new GameData();
  return instance;
}

int GameData::GetNowChooselevel() const {
  if (nowchooselevel != 0) return nowchooselevel;
  return PlayerData::GetInstance()->GetLevelInfo(nowgamemode);
}
