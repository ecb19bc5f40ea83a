#include "engine/Render.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace eng {

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  if (Scene* s = scene()) seed_ = static_cast<uint32_t>(s->random().Range(0, 1 << 30));
}

void ParticleSystem::Update(float dt) {
  if (!playing_) return;
  time_ += dt;
  if (time_ >= duration) playing_ = false;
}

}  // namespace eng
