// Stubs until the level builder is written.
#include "scene/MapScripts.h"

void MapScripts::initGrounds() {}
eng::GameObject* MapScripts::createSceneObject(eng::GameObject*, eng::Vec3, eng::GameObject*, int, int, int) {
  return nullptr;
}
void MapScripts::SetStart() {}
void MapScripts::setstartsign() {}
void MapScripts::resetai() {}
void MapScripts::GetAIaction() {}
void MapScripts::AutoAction(float) {}
void MapScripts::Update(float) {}
const eng::Component::InvokeTable& MapScripts::Invocables() const { return Component::Invocables(); }
