// The camera: a view along the object's +z axis with +y up; things shrink with distance.
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Physics.h"

namespace eng {

class Scene;

class Camera : public ComponentT<Camera> {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;

  // The camera tagged "MainCamera", or else the first active one. Every
  // tappable piece asks for it on a press, so it does not search the scene.
  static Camera* Main(const Scene& scene);
  // Screen points are pixels from the bottom left of the scene's screen.
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  // Pixels from the bottom left, and z the distance along the view.
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace eng
