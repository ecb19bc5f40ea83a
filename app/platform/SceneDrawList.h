// Reads a scene into a DrawList: every visible mesh renderer on an active
// object, the lights, the playing particle bursts (drawn as small cubes from
// their time and seed, so a replay looks the same) and the interface.
#pragma once

#include <cstdint>

#include "app/platform/DrawList.h"
#include "engine/Render.h"

namespace eng {
class Scene;
class GameObject;
}  // namespace eng

namespace arrowcubes::platform {

class SceneDrawList {
 public:
  // Fills `out` (cleared first) for a screen of the scene's size.
  static void Build(const eng::Scene& scene, DrawList& out);
  // The pieces of one burst at its current time, appended to `out` as cubes.
  static void AddParticles(const eng::ParticleSystem& ps, const eng::Vec3& origin, std::vector<Instance>& out);
  static MeshKind MeshOf(const std::string& name);
  static DecalKind DecalOf(const std::string& name);
};

}  // namespace arrowcubes::platform
