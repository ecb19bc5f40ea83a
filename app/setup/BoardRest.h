// Whether the board is at rest: nothing slides, bumps or moves, no blast is
// pending, and no result panel and no scripted tap is still to come.
#pragma once

#include "engine/Scene.h"

class GameManage;

namespace setup {

// Asked every frame: the scene's kept lists and counts, no search.
bool BoardAtRest(eng::Scene& scene, GameManage* game);

}  // namespace setup
