/*
 * Answers hit tests against the current scene's interface through one shared object, created on
 * first use. With no current scene, nothing is hit.
 */
#include "services/ClickIsOverUI.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"

ClickIsOverUI* ClickIsOverUI::Instance = nullptr;

ClickIsOverUI* ClickIsOverUI::GetInstance() {
  if (!Instance) Instance = new ClickIsOverUI();
  return Instance;
}

bool ClickIsOverUI::IsPointerOverUIObject(int32_t fingerID) {
  eng::Scene* s = eng::Scene::Current();
  if (!s || fingerID != 0) return false;
  return eng::IsPointerOverUI(*s, s->input().pointerPosition());
}

eng::GameObject* ClickIsOverUI::IsPointerOverUIObject(eng::Vec2 screenPosition) {
  eng::Scene* s = eng::Scene::Current();
  return s ? eng::RaycastUI(*s, screenPosition) : nullptr;
}

eng::GameObject* ClickIsOverUI::IsPointerOverUIObject(eng::GameObject* canvas, eng::Vec2 screenPosition) {
  if (!canvas || !canvas->scene()) return nullptr;
  // Climbs from each hit through its parents. The first hit whose chain reaches the canvas is
  // returned, so elements of other canvases lying in front are passed over.
  for (eng::GameObject* hit : eng::RaycastUIAll(*canvas->scene(), screenPosition))
    for (eng::GameObject* o = hit; o; o = o->parent())
      if (o == canvas) return hit;
  return nullptr;
}
