#include "engine/Physics.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace eng {

int layers::NameToLayer(std::string_view name) {
  if (name == "Default") return kDefault;
  if (name == "Ignore Raycast") return kIgnoreRaycast;
  if (name == "UI") return kUI;
  return -1;
}

void BoxCollider::Awake() {
  if (scene()) scene()->physics().Register(this);
}
void BoxCollider::OnDestroy() {
  if (scene()) scene()->physics().Unregister(this);
}
void BoxCollider::OnEnable() {}
void BoxCollider::OnDisable() {}

void Physics::Register(BoxCollider* c) { colliders_.push_back(c); }
void Physics::Unregister(BoxCollider* c) { std::erase(colliders_, c); }
void Physics::MarkMoved(GameObject*) {}
void Physics::Step() {}
std::optional<RaycastHit> Physics::Raycast(const Ray&, float, uint32_t) { return std::nullopt; }

}  // namespace eng
