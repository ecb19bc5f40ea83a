#include "pieces/PieceSupport.h"

#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"

namespace pieces {

namespace {

// Whether this frame's press landed on a control, found once per frame: every
// piece asks. Kept with a canvas of the scene, so that the answer of a scene
// that is gone is never taken for another's.
bool PressOnInterface(eng::Scene& scene) {
  struct Memo {
    eng::Ref<eng::Canvas> canvas;
    uint64_t frame = 0;
    bool over = false;
  };
  static Memo memo;
  if (memo.canvas && memo.canvas->scene() == &scene && memo.frame == scene.frameCount()) return memo.over;
  const bool over = eng::IsPointerOverUI(scene, scene.input().pointerPosition());
  memo = {scene.FindObjectOfType<eng::Canvas>(), scene.frameCount(), over};
  return over;
}

}  // namespace

bool TapAllowed(eng::Scene& scene) {
  if (!scene.input().GetPointerDown()) return false;
  const GameData* gd = GameData::GetInstance();
  if (SlidingCal::GetInstance()->isplayaction || gd->gamesuspend || !gd->gamestart) return false;
  // A press on a control of the interface is not a tap on the board behind it.
  return !PressOnInterface(scene);
}

eng::GameObject* TappedPiece(eng::Scene& scene) {
  eng::Camera* cam = eng::Camera::Main(scene);
  if (!cam) return nullptr;
  eng::Ray ray = cam->ScreenPointToRay(scene.input().pointerPosition());
  auto hit = scene.physics().Raycast(ray, 1000, eng::layers::Mask(eng::layers::kDefault));
  return hit ? hit->object : nullptr;
}

eng::GameObject* SpawnDeathEffect(eng::Scene& scene, std::string_view path, eng::GameObject* parent,
                                  const eng::Vec3& at) {
  const eng::GameObject* tmpl = eng::Resources::Instance().LoadTemplate(path);
  if (!tmpl) return nullptr;
  eng::GameObject* effect = scene.Instantiate(*tmpl, parent);
  effect->name = "deathEffect";
  effect->SetPosition({at.x, 0.7f, at.z});
  if (eng::GameObject* siwan = effect->FindChild("siwan"))
    if (auto* ps = siwan->GetComponent<eng::ParticleSystem>()) ps->Play();
  return effect;
}

}  // namespace pieces
