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

namespace {

// The answer of the last cast and what it rests on. Weak references: a memo of
// a scene that has gone never matches a new one at the same address.
struct PressMemo {
  eng::Ref<eng::Camera> camera;
  uint64_t frame = 0, physics = 0, cameraMoves = 0;
  eng::Vec2 pointer;
  bool valid = false;
  bool hitSomething = false;
  eng::ObjRef hit;
};

PressMemo& Memo() {
  static PressMemo m;
  return m;
}

}  // namespace

eng::GameObject* TappedPiece(eng::Scene& scene) {
  eng::Camera* cam = eng::Camera::Main(scene);
  if (!cam) return nullptr;
  const eng::Vec2 pointer = scene.input().pointerPosition();
  PressMemo& m = Memo();
  if (m.valid && m.camera.get() == cam && m.frame == scene.frameCount() && m.physics == scene.physics().version() &&
      m.cameraMoves == cam->gameObject()->transformVersion() && m.pointer.x == pointer.x && m.pointer.y == pointer.y &&
      (!m.hitSomething || m.hit))
    return m.hit.get();
  eng::Ray ray = cam->ScreenPointToRay(pointer);
  auto hit = scene.physics().Raycast(ray, 1000, eng::layers::Mask(eng::layers::kDefault));
  m.camera = cam;
  m.frame = scene.frameCount();
  m.physics = scene.physics().version();  // read after the cast: it brings the boxes up to date first
  m.cameraMoves = cam->gameObject()->transformVersion();
  m.pointer = pointer;
  m.hitSomething = hit.has_value();
  m.hit = hit ? hit->object : nullptr;
  m.valid = true;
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
