#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace eng {

namespace {
struct View {
  float w, h, tanHalf;
};
// A screen of no pixels or a field of view of nothing would divide by zero.
View ViewOf(const Camera& cam) {
  const Scene* s = cam.scene();
  float w = s ? std::max(1.0f, static_cast<float>(s->screenWidth())) : 1;
  float h = s ? std::max(1.0f, static_cast<float>(s->screenHeight())) : 1;
  float fov = std::clamp(cam.fieldOfView, 0.01f, 179.0f);
  return {w, h, std::tan(fov * std::numbers::pi_v<float> / 360.0f)};
}

// The cameras of all scenes, in the order they woke (the scene's order of
// components); main thread only, like everything else.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> all;
  return all;
}
}  // namespace

void Camera::Awake() { Cameras().push_back(this); }
void Camera::OnDestroy() { std::erase(Cameras(), this); }

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : Cameras()) {
    if (c->scene() != &scene || !c->isActiveAndEnabled()) continue;
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  auto [w, h, tanHalf] = ViewOf(*this);
  float nx = (p.x / w) * 2 - 1;
  float ny = (p.y / h) * 2 - 1;
  Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
  GameObject* o = gameObject();
  return {o->position(), (o->rotation() * local).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  auto [w, h, tanHalf] = ViewOf(*this);
  GameObject* o = gameObject();
  Vec3 v = o->rotation().Inverse() * (world - o->position());
  if (v.z <= 0) return {0, 0, v.z};
  float nx = v.x / (v.z * tanHalf * (w / h));
  float ny = v.y / (v.z * tanHalf);
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, v.z};
}

}  // namespace eng
