// What light mode needs of the play scene: the camp-cube template (its
// collision shape on "Default", CubeChange, the renderer it colours), the
// backdrop, and the light-mode builder MapGame2 on "Map" with its links.
#pragma once

#include <array>

#include "app/setup/PlayScene.h"
#include "engine/GameObject.h"

class MapGame2;

namespace setup {

// Fills in the MapGame2 already on `map`; registers the templates once.
void SetUpLightMode(eng::GameObject* map, eng::GameObject* grounds,
                    const std::array<eng::GameObject*, 4>& lights, const PlaySceneOptions& options);

MapGame2* FindMapGame2(eng::Scene& scene);

}  // namespace setup
