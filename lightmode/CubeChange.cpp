#include "lightmode/CubeChange.h"

#include <string>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "lightmode/LightRule.h"
#include "pieces/PieceSupport.h"
#include "services/AudioData.h"
#include "services/AudioManager.h"

void CubeChange::ChangeCamp(int cbtype) {
  cubetype = cbtype;
  gameObject()->tag = "Light" + std::to_string(cbtype);
  ChangeMat();
}

void CubeChange::ChangeMat() {
  const std::string& t = gameObject()->tag;
  const char* path = t == "Light2"   ? "Material/game2/cube1"
                     : t == "Light3" ? "Material/game2/cube2"
                     : t == "Light4" ? "Material/game2/cube3"
                     : t == "Light5" ? "Material/game2/cube4"
                                     : "Material/game2/dark";
  const eng::Material* look = eng::Resources::Instance().LoadMaterial(path);
  eng::MeshRenderer* renderer = cube ? cube->GetComponent<eng::MeshRenderer>() : nullptr;
  if (!look || !renderer) {
    if (!renderer) eng::Log::Write("CubeChange: the cube has no mesh renderer to show " + std::string(path));
    return;
  }
  renderer->SetMaterial(*look);
}

void CubeChange::OnPointerUp() {
  eng::Scene* s = scene();
  if (!s) return;
  const GameData* gd = GameData::GetInstance();
  if (gd->gamesuspend || !gd->gamestart || cubetype < 1) return;
  // Its cell is already empty: a second tap would lower the count and remove nothing.
  if (removing_) return;
  // The same ray for every cube of the board: cast once per release.
  if (pieces::TappedPiece(*s) != gameObject()) return;
  // A panel over the board takes the release: after a loss the cubes left
  // below the loss panel could otherwise still be played, and the lost level won.
  if (eng::IsPointerOverUI(*s, s->input().pointerPosition())) return;
  if (cubetype < 2) {
    Refuse();
    return;
  }
  LightRule::GetInstance()->Rule1Click(cuberow, cubecol);
}

void CubeChange::Refuse() {
  if (AudioManager* player = AudioData::GetInstance()->audiosp.get()) player->PlaySoundByName("cubeclick");
  if (shaking_) return;
  StartRoutine(Shake());
}

eng::Routine CubeChange::Shake() {
  shaking_ = true;
  eng::GameObject* self = gameObject();
  const eng::Vec3 rest = self->localPosition();
  constexpr float kSwing[] = {0.09f, -0.09f, 0.06f, -0.06f, 0.03f, 0};
  for (float dx : kSwing) {
    // Lit by a neighbour and tapped meanwhile: the fall takes the cube from here.
    if (removing_) break;
    self->SetLocalPosition({rest.x + dx, rest.y, rest.z});
    co_await eng::WaitForSeconds(0.04f);
  }
  if (!removing_) self->SetLocalPosition(rest);
  shaking_ = false;
}

void CubeChange::Death() {
  removing_ = true;
  AudioManager* player = AudioData::GetInstance()->audiosp.get();
  if (player) player->PlayOtherSoundByName("click");
  StartRoutine(DeathAction());
}

eng::Routine CubeChange::DeathAction() {
  eng::GameObject* self = gameObject();
  eng::Scene* s = scene();
  const float a = static_cast<float>(cubecol - cuberow) * 0.5f;
  const eng::Vec3 e1{a, -10, a}, e2{a, -9, a}, e3{a, -12, a};
  const eng::Vec3 step = (e1 - self->localPosition()) / 20.0f;
  const float turn = s->random().Range(-30.0f, 30.0f);
  s->tweens().RotateLocal(self, eng::Quat::Euler(-15, turn, -15), 1);
  for (int i = 0; i < 20; ++i) {
    self->SetLocalPosition(self->localPosition() + step);
    co_await eng::WaitForSeconds(0.03f);
  }
  s->tweens().Move(self, e2, 0.3f);
  co_await eng::WaitForSeconds(0.3f);
  s->tweens().Move(self, e3, 0.5f);
  co_await eng::WaitForSeconds(0.5f);
  s->Destroy(self);
}
