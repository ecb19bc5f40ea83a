// The vertex data of the meshes the scene names: "cube" (unit cube about its
// centre), "sphere" (diameter 1), "arrow" (a flat arrow in the x-z plane
// pointing +z, one unit long) and "quad" (a unit square in the x-z plane facing
// +y, seen from both sides). Every triangle (a, b, c) has (b - a) x (c - a)
// pointing out of the mesh.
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

 private:
  // Adds a flat polygon (convex, listed counter-clockwise seen from the side its
  // normal points to) as a fan.
  void AddFace(const std::vector<std::array<float, 3>>& corners, std::array<float, 3> normal);
};

}  // namespace arrowcubes::platform
