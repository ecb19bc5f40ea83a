#include "flow/PlayerData.h"

#include "engine/Store.h"

PlayerData* PlayerData::instance = nullptr;

PlayerData* PlayerData::GetInstance() {
  if (!instance) instance = new PlayerData();
  return instance;
}

int PlayerData::GetLevelInfo(int modenum) const {
  auto& store = eng::Store::Instance();
  // Mode 1 reads the plain key; the numbered one is written for it too.
  int value = modenum == 1 ? store.GetInt("levelInfo", 0) : store.GetInt(KeyFor(modenum), 0);
  return value == 0 ? 1 : value;
}

void PlayerData::SetLevelInfo(int value, int modenum) {
  // Both keys in one replacement of the file: a kill between two writes left
  // them a level apart.
  eng::Store::Instance().Update([&](eng::Store::Batch& b) {
    b.SetInt(KeyFor(modenum), value);
    if (modenum == 1) b.SetInt("levelInfo", value);
  });
}
