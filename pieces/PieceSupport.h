// What the tappable pieces share: the gate and ray cast of a tap, and the
// death effects.
#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace pieces {

// A tap may act in this frame: the pointer went down, no move is under way, no
// menu is open and play has started.
bool TapAllowed(eng::Scene& scene);
// The piece hit by a ray from the main camera through the pointer, at most 1000
// units long, on the layer "Default"; null for none. Every piece that takes a
// press asks in the same frame: the ray is cast once per press, and again only
// when a box, the camera or the pointer moved since (the layers of the board's
// pieces are set as they are built and never change in play).
eng::GameObject* TappedPiece(eng::Scene& scene);
// A copy of the effect at `path`, named "deathEffect", under `parent`, at
// (x, 0.7, z) of `at`, its "siwan" particles playing. Null when the resource is missing.
eng::GameObject* SpawnDeathEffect(eng::Scene& scene, std::string_view path, eng::GameObject* parent,
                                  const eng::Vec3& at);

}  // namespace pieces
