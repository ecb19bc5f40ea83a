// Reads a scene into a DrawList: every visible mesh renderer on an active
// object, the lights, the playing particle bursts (drawn as small cubes from
// their time and seed, so a replay looks the same) and the interface.
// It adds the board's effects from what the scene holds, never from a clock
// of its own, so a replay looks the same frame for frame: the cubes of a group
// are joined into one piece, with a seam where it touches another; a group
// stretches a little as it slides and squashes while its stop pushes it out
// of its cells, and what stopped it lights up; a blast (a burst of
// kBlastParticles or more) flashes over its nine cells and throws a ring; a
// cube's burst beside a moving wall in motion is a crush, flattened; any other
// burst pops a ring of its colour; a won level throws confetti until its panel
// shows. What a piece is beyond its meshes it says through eng::DrawnAs.
//
// Kept from frame to frame, it learns each mesh and decal name once, reuses
// its lists, reads again only what the scene announced as changed (its draw
// marks, eng::DrawnVersion()), and tells whether anything drawn changed since
// the last read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/DrawList.h"
#include "engine/Render.h"

namespace eng {
class Scene;
class GameObject;
}  // namespace eng

namespace arrowcubes::platform {

class SceneDrawList {
 public:
  SceneDrawList();
  ~SceneDrawList();
  SceneDrawList(const SceneDrawList&) = delete;
  SceneDrawList& operator=(const SceneDrawList&) = delete;

  // Reads the scene for a screen of its size. True when anything drawn (a
  // piece, a light, the camera, a text, a colour, a panel) differs from the
  // last read; the first read always is.
  bool Read(const eng::Scene& scene);
  const DrawList& list() const;

  // A single read into `out`, for a picture.
  static void Build(const eng::Scene& scene, DrawList& out);
  // The pieces of one burst at its current time, appended to `out` as cubes.
  static void AddParticles(const eng::ParticleSystem& ps, const eng::Vec3& origin, std::vector<Instance>& out);
  static MeshKind MeshOf(const std::string& name);
  static DecalKind DecalOf(const std::string& name);
  static constexpr int kBlastParticles = 40;
  static constexpr float kNudge = 0.18f;  // how far a group's stop pushes it
  static constexpr eng::Color kBorderColor{0.19f, 0.21f, 0.27f, 1};
  // A group's cubes stand this much apart in each cell, and its own touching
  // cubes are bridged over the gap: a seam shows only between groups.
  static constexpr float kGroupInset = 0.92f;

  struct Kept;

 private:
  std::unique_ptr<Kept> kept_;
};

}  // namespace arrowcubes::platform
