/*
 * Builds triangle meshes in code, as vertices with normals and 16-bit indices. Make picks a
 * builder by kind. Flat-sided shapes end in AddFace, directly or through AddBevelledBox and
 * AddPrism, and it winds each polygon to agree with the normal it is given. Sphere writes its own
 * grid of vertices and indices, and Bomb adds prisms to such a ball. Flat faces repeat their
 * corners to keep hard edges, while the sphere's triangles share vertices for smooth shading.
 */
#include "app/platform/MeshData.h"

#include <array>
#include <cmath>
#include <numbers>

namespace arrowcubes::platform {

namespace {
using V3 = std::array<float, 3>;

V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

// Corners may be listed either way round, but there must be at least three, and the first three
// must not lie on one line, because they decide the winding. The cube's top starts (-h, h, -h),
// (h, h, -h), (h, h, h): the cross product is (0, -1, 0), against the normal, so the triangles
// become (0, 2, 1) and (0, 3, 2).
void MeshData::AddFace(const std::vector<V3>& corners, V3 normal) {
  // Taken before the corners go in, as the fan counts from the face's first vertex. 16-bit indices
  // limit a mesh to 65536 vertices.
  auto base = static_cast<uint16_t>(vertices.size());
  for (const V3& c : corners) vertices.push_back({{c[0], c[1], c[2]}, {normal[0], normal[1], normal[2]}});
  // The renderer's front faces wind so that (b - a) x (c - a) points out.
  bool flip = Dot(Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])), normal) < 0;
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    uint16_t a = base, b = static_cast<uint16_t>(base + i), c = static_cast<uint16_t>(base + i + 1);
    if (flip) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
}

MeshData MeshData::Cube() {
  MeshData m;
  const float h = 0.5f;
  m.AddFace({{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}, {0, 1, 0});
  m.AddFace({{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}}, {0, -1, 0});  // seen when a piece tumbles
  m.AddFace({{h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}}, {1, 0, 0});
  m.AddFace({{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}}, {-1, 0, 0});
  m.AddFace({{-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}}, {0, 0, 1});
  m.AddFace({{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}, {0, 0, -1});
  return m;
}

// Lays out rings + 1 rows of segments + 1 vertices, 15 by 21 by default. The last column repeats
// the first one's place, so the indices need no wrap-around.
MeshData MeshData::Sphere(int rings, int segments) {
  MeshData m;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    float phi = pi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      float theta = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      V3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m.vertices.push_back({{n[0] * 0.5f, n[1] * 0.5f, n[2] * 0.5f}, {n[0], n[1], n[2]}});
    }
  }
  auto at = [&](int r, int s) { return static_cast<uint16_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint16_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // Winding as for the flat faces: the cross product points out.
      for (auto tri : {std::array<uint16_t, 3>{a, b, c}, std::array<uint16_t, 3>{a, c, d}}) {
        auto& pa = m.vertices[tri[0]].position;
        auto& pb = m.vertices[tri[1]].position;
        auto& pc = m.vertices[tri[2]].position;
        V3 A{pa[0], pa[1], pa[2]}, B{pb[0], pb[1], pb[2]}, C{pc[0], pc[1], pc[2]};
        V3 n = Cross(Sub(B, A), Sub(C, A));
        // In the top row a and b meet at the pole, in the bottom row c and d do; such a square
        // keeps its other triangle.
        if (Dot(n, n) < 1e-12f) continue;  // the poles' degenerate triangles
        // The ball is centred on the origin, so its corners point outward and a negative sum means
        // an inward winding.
        if (Dot(n, A) + Dot(n, B) + Dot(n, C) < 0) std::swap(tri[1], tri[2]);
        m.indices.insert(m.indices.end(), tri.begin(), tri.end());
      }
    }
  return m;
}

MeshData MeshData::Arrow() {
  MeshData m;
  const float y = 0.01f;
  // Head and shaft, each seen from above and from below.
  std::vector<V3> head{{0, y, 0.5f}, {0.38f, y, 0.02f}, {-0.38f, y, 0.02f}};
  // The shaft reaches z = 0.04 while the head begins at 0.02, so no slit shows between them.
  std::vector<V3> shaft{{-0.14f, y, 0.04f}, {0.14f, y, 0.04f}, {0.14f, y, -0.5f}, {-0.14f, y, -0.5f}};
  m.AddFace(head, {0, 1, 0});
  m.AddFace(shaft, {0, 1, 0});
  for (auto& p : head) p[1] = -y;
  for (auto& p : shaft) p[1] = -y;
  m.AddFace(head, {0, -1, 0});
  m.AddFace(shaft, {0, -1, 0});
  return m;
}

MeshData MeshData::Quad() {
  MeshData m;
  const float h = 0.5f;
  m.AddFace({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 1, 0});
  m.AddFace({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, -1, 0});
  return m;
}

// The sides stop at yb, and sloped faces lead from there to a smaller top. For Wall, y1 = 0.95 and
// a bevel of 0.15 end the sides at 0.80 and leave a top from -0.35 to 0.35. The bevel must stay
// below half of either width, or the top collapses.
void MeshData::AddBevelledBox(float x0, float x1, float y0, float y1, float z0, float z1, float bevel) {
  const float b = bevel, yb = y1 - bevel;
  const float r = 0.70710678f;
  AddFace({{x0 + b, y1, z0 + b}, {x1 - b, y1, z0 + b}, {x1 - b, y1, z1 - b}, {x0 + b, y1, z1 - b}}, {0, 1, 0});
  if (b > 0) {
    AddFace({{x1 - b, y1, z0 + b}, {x1, yb, z0}, {x1, yb, z1}, {x1 - b, y1, z1 - b}}, {r, r, 0});
    AddFace({{x0 + b, y1, z0 + b}, {x0 + b, y1, z1 - b}, {x0, yb, z1}, {x0, yb, z0}}, {-r, r, 0});
    AddFace({{x0 + b, y1, z1 - b}, {x1 - b, y1, z1 - b}, {x1, yb, z1}, {x0, yb, z1}}, {0, r, r});
    AddFace({{x0 + b, y1, z0 + b}, {x0, yb, z0}, {x1, yb, z0}, {x1 - b, y1, z0 + b}}, {0, r, -r});
  }
  AddFace({{x1, y0, z0}, {x1, y0, z1}, {x1, yb, z1}, {x1, yb, z0}}, {1, 0, 0});
  AddFace({{x0, y0, z0}, {x0, yb, z0}, {x0, yb, z1}, {x0, y0, z1}}, {-1, 0, 0});
  AddFace({{x0, y0, z1}, {x0, yb, z1}, {x1, yb, z1}, {x1, y0, z1}}, {0, 0, 1});
  AddFace({{x0, y0, z0}, {x1, y0, z0}, {x1, yb, z0}, {x0, yb, z0}}, {0, 0, -1});
}

void MeshData::AddPrism(const std::vector<std::array<float, 2>>& outline, float y0, float y1) {
  float cx = 0, cz = 0;
  for (auto& p : outline) cx += p[0], cz += p[1];
  cx /= static_cast<float>(outline.size()), cz /= static_cast<float>(outline.size());
  std::vector<V3> top;
  for (auto& p : outline) top.push_back({p[0], y1, p[1]});
  AddFace(top, {0, 1, 0});
  for (size_t i = 0; i < outline.size(); ++i) {
    auto a = outline[i], b = outline[(i + 1) % outline.size()];
    // The edge turned by a right angle; its sign depends on the listing order, so it is checked
    // against the direction from the centroid to the edge's middle. For the rail edge (0.33,
    // -0.44) to (0.42, -0.44) it is (0, -1), and the middle lies at (0, -0.44) from the centroid,
    // so it stays.
    float nx = b[1] - a[1], nz = -(b[0] - a[0]);
    float len = std::hypot(nx, nz);
    if (len < 1e-6f) continue;
    nx /= len, nz /= len;
    float mx = (a[0] + b[0]) * 0.5f - cx, mz = (a[1] + b[1]) * 0.5f - cz;
    if (nx * mx + nz * mz < 0) nx = -nx, nz = -nz;  // outward
    AddFace({{a[0], y0, a[1]}, {b[0], y0, b[1]}, {b[0], y1, b[1]}, {a[0], y1, a[1]}}, {nx, 0, nz});
  }
}

MeshData MeshData::Wall() {
  MeshData m;
  m.AddBevelledBox(-0.5f, 0.5f, -0.5f, kWallTop, -0.5f, 0.5f, 0.15f);
  return m;
}

MeshData MeshData::MoveWall() {
  MeshData m;
  // Half-widths of 0.48 leave a gap of 0.04 between blocks in neighbouring cells.
  m.AddBevelledBox(-0.48f, 0.48f, -0.5f, kMoveWallTop, -0.48f, 0.48f, 0.05f);
  return m;
}

MeshData MeshData::Chevron() {
  MeshData m;
  const float y0 = -kChevronHeight, y1 = 0;
  // Rails along the way the wall slides.
  m.AddPrism({{0.33f, -0.44f}, {0.42f, -0.44f}, {0.42f, 0.44f}, {0.33f, 0.44f}}, y0, y1);
  m.AddPrism({{-0.42f, -0.44f}, {-0.33f, -0.44f}, {-0.33f, 0.44f}, {-0.42f, 0.44f}}, y0, y1);
  // Two chevrons, tips toward +z.
  const float w = 0.24f, t = 0.13f;
  // A chevron is not convex, as AddPrism requires, so each is made of two slanted arms that meet
  // at x = 0.
  for (float tip : {0.38f, 0.02f}) {
    m.AddPrism({{0, tip}, {w, tip - w}, {w, tip - w - t}, {0, tip - t}}, y0, y1);
    m.AddPrism({{0, tip}, {0, tip - t}, {-w, tip - w - t}, {-w, tip - w}}, y0, y1);
  }
  return m;
}

MeshData MeshData::Bomb() {
  MeshData m = Sphere(14, 20);
  // A ball of diameter 0.86 resting a little above the floor of its cell.
  for (MeshVertex& v : m.vertices) {
    // The ball spans y from -0.49 to 0.37. Equal scaling on the three axes leaves the normals
    // right.
    v.position[0] *= 0.86f, v.position[1] = v.position[1] * 0.86f - 0.06f, v.position[2] *= 0.86f;
  }
  std::vector<std::array<float, 2>> collar, fuse;
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
    collar.push_back({0.13f * std::cos(a), 0.13f * std::sin(a)});
    fuse.push_back({0.05f * std::cos(a), 0.05f * std::sin(a)});
  }
  // The collar has no bottom face; its lower end at 0.28 is hidden inside the ball, whose surface
  // at that radius is near 0.35.
  m.AddPrism(collar, 0.28f, 0.42f);
  m.AddPrism(fuse, 0.42f, 0.55f);
  return m;
}

// The floor and the rim are most of what is drawn: as few faces as they can have.
MeshData MeshData::Tile() {
  MeshData m;
  const float h = 0.5f;
  m.AddFace({{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}, {0, 1, 0});
  return m;
}

MeshData MeshData::Border() {
  // Its top alone: the sides between two rim blocks are never seen, and the
  // ones that face the board are seen only as the dark gap down to the floor.
  MeshData m;
  const float h = 0.5f;
  m.AddFace({{-h, kBorderTop, -h}, {h, kBorderTop, -h}, {h, kBorderTop, h}, {-h, kBorderTop, h}}, {0, 1, 0});
  return m;
}

MeshData MeshData::Ring(int segments) {
  MeshData m;
  const float pi = std::numbers::pi_v<float>;
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = 2 * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
    std::vector<V3> q{{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)},
                      {0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)},
                      {0.38f * std::cos(a1), 0, 0.38f * std::sin(a1)},
                      {0.38f * std::cos(a0), 0, 0.38f * std::sin(a0)}};
    m.AddFace(q, {0, 1, 0});
    m.AddFace(q, {0, -1, 0});
  }
  return m;
}

MeshData MeshData::Make(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube: return Cube();
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Arrow: return Arrow();
    case MeshKind::Quad: return Quad();
    case MeshKind::Wall: return Wall();
    case MeshKind::MoveWall: return MoveWall();
    case MeshKind::Bomb: return Bomb();
    case MeshKind::Tile: return Tile();
    case MeshKind::Border: return Border();
    case MeshKind::Chevron: return Chevron();
    case MeshKind::Ring: return Ring();
  }
  // Reached only by a value outside the kinds above.
  return Cube();
}

}  // namespace arrowcubes::platform
