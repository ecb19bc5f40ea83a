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

void MeshData::AddFace(const std::vector<V3>& corners, V3 normal) {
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
  m.AddFace({{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}}, {0, -1, 0});
  m.AddFace({{h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}}, {1, 0, 0});
  m.AddFace({{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}}, {-1, 0, 0});
  m.AddFace({{-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}}, {0, 0, 1});
  m.AddFace({{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}, {0, 0, -1});
  return m;
}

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
        if (Dot(n, n) < 1e-12f) continue;  // the poles' degenerate triangles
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

MeshData MeshData::Make(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube: return Cube();
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Arrow: return Arrow();
    case MeshKind::Quad: return Quad();
  }
  return Cube();
}

}  // namespace arrowcubes::platform
