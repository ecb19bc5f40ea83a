// The vertex data of the meshes the scene names: "cube" (unit cube about its
// centre), "sphere" (diameter 1), "arrow" (a flat arrow in the x-z plane
// pointing +z, one unit long) and "quad" (a unit square in the x-z plane facing
// +y, seen from both sides); and the pieces' own shapes, each on a unit cell
// about its centre: "wall" (a bevelled block that stands kWallTop high),
// "movewall" (a lower block with a narrow bevel), "chevron" (two rails and two
// chevrons pointing +z, standing on y = -kChevronHeight up to 0), "bomb" (a
// ball with a collar and a fuse), "tile" (the top of a floor cell),
// "border" (a low block whose top is at kBorderTop) and "ring" (a flat ring
// of outer radius 0.5). Every triangle (a, b, c) has (b - a) x (c - a) pointing
// out of the mesh.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/platform/DrawList.h"

namespace arrowcubes::platform {

struct MeshVertex {
  float position[3];
  float normal[3];
};

class MeshData {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;

  static MeshData Make(MeshKind kind);
  static MeshData Cube();
  static MeshData Sphere(int rings = 14, int segments = 20);
  static MeshData Arrow();
  static MeshData Quad();
  static MeshData Wall();
  static MeshData MoveWall();
  static MeshData Chevron();
  static MeshData Bomb();
  static MeshData Tile();
  static MeshData Border();
  static MeshData Ring(int segments = 40);

  static constexpr float kWallTop = 0.95f;    // a cube's top is at 0.5
  static constexpr float kMoveWallTop = 0.42f;
  static constexpr float kChevronHeight = 0.09f;
  static constexpr float kBorderTop = 0.05f;

 private:
  // Adds a flat polygon (convex, listed counter-clockwise seen from the side its
  // normal points to) as a fan.
  void AddFace(const std::vector<std::array<float, 3>>& corners, std::array<float, 3> normal);
  // A box from (x0, y0, z0) to (x1, y1, z1) whose top edges are cut at 45
  // degrees by `bevel`; no bottom (the camera never sees it).
  void AddBevelledBox(float x0, float x1, float y0, float y1, float z0, float z1, float bevel);
  // A convex polygon of the x-z plane (listed either way) raised from y0 to y1.
  void AddPrism(const std::vector<std::array<float, 2>>& outline, float y0, float y1);
};

}  // namespace arrowcubes::platform
