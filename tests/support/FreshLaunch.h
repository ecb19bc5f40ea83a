// Tests that play share the game's singletons: each starts, and leaves, as a
// fresh install would — launch values of the game state, an empty store (the
// test binary's store is a temporary file), an empty log, Chinese.
#pragma once

#include "engine/Log.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "services/Texts.h"

namespace testlevels {

inline void FreshLaunch() {
  GameData::GetInstance()->Reset();
  eng::Store::Instance().DeleteAll();
  eng::Log::Clear();
  texts::SetLanguage(texts::Language::Chinese);
}

}  // namespace testlevels
