#include "pieces/CubeClick.h"

#include <string>

#include "board/SlidingCal.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "pieces/CubeGrounp.h"
#include "pieces/PieceSupport.h"
#include "services/AudioManager.h"
#include "services/VibrationUtil.h"

namespace {

bool NameHas(const eng::GameObject* o, std::string_view part) { return o->name.find(part) != std::string::npos; }

}  // namespace

CubeGrounp* CubeClick::group() const {
  eng::GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<CubeGrounp>() : nullptr;
}

void CubeClick::OnPointerDown() {
  eng::Scene* s = scene();
  if (!s || !pieces::TapAllowed(*s)) return;
  if (pieces::TappedPiece(*s) != gameObject()) return;
  CubeGrounp* g = group();
  if (!g || g->istrigger) return;
  g->istrigger = true;
  SlidingCal::GetInstance()->CubeDrop(row, col);
}

void CubeClick::SetMove(float distance, int movetype) {
  CubeGrounp* g = group();
  if (movetype == 1) {
    if (!g) {
      eng::Log::Write("SetMove: cube at (" + std::to_string(row) + ", " + std::to_string(col) +
                      ") is in no group; its group cannot slide");
    } else {
      // The group's place with this cube exactly on its recorded cell.
      const eng::Vec3 local = gameObject()->localPosition();
      g->ReSetMove(distance, static_cast<float>(col) - local.x, static_cast<float>(-row) - local.z);
    }
    if (distance > 0) VibrationUtil::Instance()->PlayLightVibration();
  }
  if (distance == 0) {
    if (auto* audio = scene()->FindObjectOfType<AudioManager>()) audio->PlaySoundByName("cubeclick");
  }
  const int d = eng::RoundToInt(distance);
  const std::string& t = gameObject()->tag;
  if (t == "Left") col -= d;
  else if (t == "Up") row -= d;
  else if (t == "Right") col += d;
  else if (t == "Down") row += d;
}

void CubeClick::OnTriggerEnter(eng::GameObject* other) {
  if (!other || !GameData::GetInstance()->gamestart) return;
  SlidingCal* board = SlidingCal::GetInstance();

  // A knock from another group's cube pushes this group away from it.
  if (NameHas(other, "downcube") || NameHas(other, "leftcube") || NameHas(other, "upcube") ||
      NameHas(other, "rightcube")) {
    CubeGrounp* g = group();
    if (g && !board->isplayaction && !g->istrigger) {
      const eng::Vec3 a = gameObject()->position(), b = other->position();
      const float ax = eng::RoundHalfEven(a.x), az = eng::RoundHalfEven(a.z);
      const float bx = eng::RoundHalfEven(b.x), bz = eng::RoundHalfEven(b.z);
      int m = 0;
      if (ax > bx) m = 3;
      if (ax < bx) m = 1;
      if (az > bz) m = 2;
      if (az < bz) m = 4;
      g->istrigger = true;
      g->ClickMove(m);
    }
  }

  if (other->tag == "Wall") {
    // Input comes back at once, though the group may still be moving.
    board->isplayaction = false;
    if (isdelcube) return;
    isdelcube = true;
    if (board->InBoard(row, col))
      if (CubeGrounp* g = group()) ++g->reshnum;
    cubeDeath(0);
  }
}

void CubeClick::cubeDeath(int) {
  eng::GameObject* self = gameObject();
  eng::Scene* s = scene();
  if (!s || self->isDestroyed()) return;  // a second death in the same frame would count the cube twice
  SlidingCal* board = SlidingCal::GetInstance();
  eng::GameObject* groupObj = self->parent();
  eng::GameObject* container = groupObj && groupObj->parent() ? groupObj->parent() : groupObj;
  const bool sliding = group() && group()->ismove;

  --board->cubenum;

  AudioManager* audio = s->FindObjectOfType<AudioManager>();
  if (eng::AudioSource* src = audio ? audio->GetSoundByName("death") : nullptr) {
    if (sound) {
      eng::GameObject* copy = s->Instantiate(*sound, container);
      copy->AddComponent<eng::AudioSource>();
    }
    src->Play();
  }

  eng::GameObject* effect = CreateDeathEffect(self);
  if (board->cubenum != 0) {
    if (effect) s->Destroy(effect, 0.5f);
    s->Destroy(self);
  } else {
    board->WinJudgment();
    if (effect) s->Destroy(effect, 0.5f);
    s->Destroy(groupObj ? groupObj : self);
  }

  if (board->InBoard(row, col)) {
    // At rest the recorded cell is the cube's own. During a slide it was never
    // written for a cube that runs into a wall; but a cube that the blast or a
    // moving wall catches on its way does hold its new cell, and leaving that
    // cell set would leave a cube on the board that nothing can remove.
    eng::GameObject* held = board->mapgo[row][col];
    if (held == self || (!sliding && !held)) board->Delcube(row, col);
  }
}

eng::GameObject* CubeClick::CreateDeathEffect(eng::GameObject* p) {
  if (!p || !p->scene()) return nullptr;
  const std::string& t = p->tag;
  const char* path = t == "Left"    ? "animation/death_01"
                     : t == "Up"    ? "animation/death_02"
                     : t == "Right" ? "animation/death_03"
                     : t == "Down"  ? "animation/death_04"
                                    : "animation/death_02";
  eng::GameObject* parent = p->parent() && p->parent()->parent() ? p->parent()->parent() : p->parent();
  return pieces::SpawnDeathEffect(*p->scene(), path, parent, p->position());
}
