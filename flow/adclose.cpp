/*
 * Hands its own object to the scene for destruction.
 */
#include "flow/adclose.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

// Does nothing when scene() gives null.
void adclose::Close() {
  if (eng::Scene* sc = scene()) sc->Destroy(gameObject());
}
