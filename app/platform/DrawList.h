// A plain description of one frame to draw: the camera, the lights, the meshes
// as instances grouped by mesh, and the interface as rectangles and texts in
// drawing order. Built from the scene by SceneDrawList; a renderer only reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/UI.h"

namespace arrowcubes::platform {

// Each kind of piece has a shape of its own (see MeshData), so that it reads
// without its colour: a raised stone block for a fixed wall, a low steel block
// under a chevron plate for a moving wall, a round bomb with a fuse, bevelled
// floor tiles, a low rim for the border ring, a flat ring for a blast.
enum class MeshKind : uint8_t { Cube, Sphere, Arrow, Quad, Wall, MoveWall, Bomb, Tile, Border, Chevron, Ring };
constexpr int kMeshKinds = 11;

// Marks drawn on the top face: the arrow of a cube, the bomb's ring and fuse,
// the stone's courses, and one shape for each light-mode camp.
enum class DecalKind : uint8_t { None, Arrow, Bomb, Stone, Dot, Circle, Bars, Diamond, Cross };

// One mesh to draw, laid out as the renderer's per-instance vertex data.
struct Instance {
  float position[3];
  float rotation[4];  // quaternion x, y, z, w
  float scale[3];
  float color[4];
  float emission[3];
  float decal;       // a DecalKind
  float decalAngle;  // radians, clockwise seen from above, 0 toward +z
};
static_assert(sizeof(Instance) == 19 * sizeof(float));

struct CameraView {
  bool valid = false;
  eng::Vec3 position;
  eng::Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
};

struct DirectionalLight {
  eng::Vec3 direction;  // the way the light travels
  eng::Color color;
  float intensity = 1;
};

struct UIDraw {
  enum class Kind : uint8_t { Rect, Text } kind = Kind::Rect;
  eng::Rect rect;  // screen pixels from the bottom left
  eng::Color color;
  float cornerRadius = 0;  // pixels
  std::string text;        // UTF-8
  float pixelSize = 0;     // font size in pixels
  eng::UIText::Align align = eng::UIText::Align::Center;
  bool operator==(const UIDraw&) const = default;
};

struct DrawList {
  int width = 0, height = 0;
  eng::Color clearColor{0.11f, 0.13f, 0.17f, 1};
  eng::Color ambient{0.35f, 0.35f, 0.38f, 1};
  CameraView camera;
  std::vector<DirectionalLight> lights;
  std::array<std::vector<Instance>, kMeshKinds> meshes;
  std::vector<UIDraw> ui;
  int particlesPlaying = 0;
  // Set by a kept reader (SceneDrawList): who made the list, and for each kind
  // a number that changes whenever its instances do, so that a renderer sends
  // only the kinds that changed. A source of 0 tells nothing: send them all.
  uint64_t source = 0;
  std::array<uint64_t, kMeshKinds> versions{};

  size_t instanceCount() const {
    size_t n = 0;
    for (auto& m : meshes) n += m.size();
    return n;
  }
  void Clear() {
    lights.clear();
    for (auto& m : meshes) m.clear();
    ui.clear();
    camera = {};
    particlesPlaying = 0;
  }
};

}  // namespace arrowcubes::platform
