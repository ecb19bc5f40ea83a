/*
 * Start only schedules the removal; the object lives on until then.
 */
#include "pieces/DestoryEffect.h"

#include "engine/Scene.h"

void DestoryEffect::Start() {
  if (eng::Scene* s = scene()) s->Destroy(gameObject(), 2);
}
