// Reads a scene into a DrawList: every visible mesh renderer on an active
// object, the lights, the playing particle bursts (drawn as small cubes from
// their time and seed, so a replay looks the same) and the interface.
// It adds the board's effects from what the scene holds, never from a clock
// of its own, so a replay looks the same frame for frame: a group stretches a
// little as it slides and squashes while its stop pushes it out of its cells,
// and what stopped it lights up; a blast (a burst of kBlastParticles or more)
// flashes over its nine cells and throws a ring; a cube's burst beside a
// moving wall in motion is a crush, flattened; any other burst pops a ring of
// its colour; a won level throws confetti until its panel shows. The walls of
// the border bands ("TopWall", "LeftWall", "RightWall", "BottomWall") are drawn
// as the low border rim.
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
  static constexpr int kBlastParticles = 40;
  static constexpr float kNudge = 0.18f;  // how far a group's stop pushes it
  static constexpr eng::Color kBorderColor{0.19f, 0.21f, 0.27f, 1};
  static DecalKind DecalOf(const std::string& name);
};

}  // namespace arrowcubes::platform
