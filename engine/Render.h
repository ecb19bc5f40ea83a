// What the front end draws: meshes with materials, lights, particle bursts.
// These hold plain descriptions only; the rules never draw.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Material {
  std::string name;
  Color color;
  Color emission{0, 0, 0, 1};
  // A decal drawn on the top face ("arrow", "bomb", ...); empty for none.
  std::string decal;
  float decalRotation = 0;  // degrees about +y
};

// Draws a mesh ("cube", "quad", "sphere", "arrow") with its own copy of a material.
class MeshRenderer : public ComponentT<MeshRenderer> {
 public:
  std::string mesh = "cube";
  Material material;
  bool visible = true;
};

class Light : public ComponentT<Light> {
 public:
  Color color;
  float intensity = 1;  // shines along the object's +z axis
};

// A short burst of particles. Play() restarts it; the front end draws it from
// its time since the start and a seed, so a replay looks the same.
class ParticleSystem : public ComponentT<ParticleSystem> {
 public:
  Color color;
  int count = 24;
  float duration = 0.5f;
  float speed = 3;
  float size = 0.12f;
  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  uint32_t seed() const { return seed_; }
  void Update(float dt) override;

 private:
  bool playing_ = false;
  float time_ = 0;
  uint32_t seed_ = 0;
};

}  // namespace eng
