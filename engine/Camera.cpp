#include "engine/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace eng {

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  const Scene* s = scene();
  float w = s ? static_cast<float>(s->screenWidth()) : 1;
  float h = s ? static_cast<float>(s->screenHeight()) : 1;
  float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  float nx = (p.x / w) * 2 - 1;
  float ny = (p.y / h) * 2 - 1;
  Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
  GameObject* o = gameObject();
  return {o->position(), (o->rotation() * local).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Scene* s = scene();
  float w = s ? static_cast<float>(s->screenWidth()) : 1;
  float h = s ? static_cast<float>(s->screenHeight()) : 1;
  float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  GameObject* o = gameObject();
  Vec3 v = o->rotation().Inverse() * (world - o->position());
  if (v.z <= 0) return {0, 0, v.z};
  float nx = v.x / (v.z * tanHalf * (w / h));
  float ny = v.y / (v.z * tanHalf);
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, v.z};
}

}  // namespace eng
