// Stubs until the controller is written.
#include "flow/GameManage.h"

void GameManage::Start() {}
void GameManage::initUI() {}
void GameManage::initMap() {}
void GameManage::cleanMap() {}
void GameManage::GameWin() {}
void GameManage::ShowNextLevel() {}
void GameManage::showNextNode() {}
void GameManage::GameOver() {}
void GameManage::debugchoose() {}
eng::Vec3 GameManage::getDeathPos(eng::GameObject* s, eng::GameObject* g) {
  return {g->position().x, s->position().y, g->position().z};
}
const eng::Component::InvokeTable& GameManage::Invocables() const { return Component::Invocables(); }
