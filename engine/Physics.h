// Trigger volumes, contacts and ray casts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class GameObject;
class Scene;

namespace layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kUI = 5;
// Layer index of a name ("Default", "Ignore Raycast", "UI"), -1 if unknown.
int NameToLayer(std::string_view name);
constexpr uint32_t Mask(int layer) { return layer >= 0 ? (1u << layer) : 0u; }
}  // namespace layers

// An axis-aligned box around the object's world position (the object's rotation
// is ignored; its scale multiplies the size). Every box is a trigger.
class BoxCollider : public ComponentT<BoxCollider> {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

struct RaycastHit {
  GameObject* object = nullptr;
  BoxCollider* collider = nullptr;
  float distance = 0;
  Vec3 point;
};

class Physics {
 public:
  void Register(BoxCollider* c);
  void Unregister(BoxCollider* c);
  void MarkMoved(GameObject* obj);
  // The contact phase of a frame.
  void Step();
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask);

 private:
  std::vector<BoxCollider*> colliders_;
};

}  // namespace eng
