/*
 * Records each request that passes the switch, then hands it to the player if one is set.
 */
#include "engine/Haptics.h"

#include <algorithm>

namespace eng {

Haptics& Haptics::Instance() {
  static Haptics h;
  return h;
}

void Haptics::Play(Kind kind) {
  if (!enabled_) return;
  played_.push_back(kind);
  if (player_) player_(kind);
}

int Haptics::Count(Kind kind) const { return static_cast<int>(std::count(played_.begin(), played_.end(), kind)); }

}  // namespace eng
