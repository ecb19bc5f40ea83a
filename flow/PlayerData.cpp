#include "flow/PlayerData.h"

#include "engine/Store.h"

PlayerData* PlayerData::instance = nullptr;

namespace {
// Mode 1 reads the plain key; the numbered one is written for it too.
std::string ReadKeyFor(int modenum) { return modenum == 1 ? "levelInfo" : PlayerData::KeyFor(modenum); }

void Write(eng::Store::Batch& b, int value, int modenum) {
  b.SetInt(PlayerData::KeyFor(modenum), value);
  if (modenum == 1) b.SetInt("levelInfo", value);
}
}  // namespace

PlayerData* PlayerData::GetInstance() {
  if (!instance) instance = new PlayerData();
  return instance;
}

int PlayerData::GetLevelInfo(int modenum) const {
  const int value = eng::Store::Instance().GetInt(ReadKeyFor(modenum), 0);
  return value == 0 ? 1 : value;
}

void PlayerData::SetLevelInfo(int value, int modenum) {
  // Both keys in one replacement of the file: a kill between two writes left
  // them a level apart.
  eng::Store::Instance().Update([&](eng::Store::Batch& b) { Write(b, value, modenum); });
}

int PlayerData::UpdateLevelInfo(int modenum, const std::function<int(int best)>& next) {
  int best = 1;
  eng::Store::Instance().Update([&](eng::Store::Batch& b) {
    const int stored = b.GetInt(ReadKeyFor(modenum), 0);
    best = stored == 0 ? 1 : stored;
    const int value = next(best);
    if (value != best) Write(b, value, modenum);
  });
  return best;
}
