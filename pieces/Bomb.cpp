/*
 * Sets off a bomb, at once on a tap or after a delay when something touches it. Both paths end in
 * Blast, which plays the sound and effect, clears the bomb's cell and lets SlidingCal deal with
 * the surroundings before the object is destroyed.
 */
#include "pieces/Bomb.h"

#include "board/RuleTimes.h"
#include "board/SlidingCal.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "pieces/PieceSupport.h"
#include "services/AudioManager.h"

void Bomb::OnPointerDown() {
  eng::Scene* s = scene();
  if (!s || !pieces::TapAllowed(*s)) return;
  if (pieces::TappedPiece(*s) == gameObject()) Blast();
}

// Contacts before gamestart is set are ignored, so pieces that meet while play is off set nothing
// off.
void Bomb::OnTriggerEnter(eng::GameObject*) {
  if (GameData::GetInstance()->gamestart) DelayBlast(ruletimes::kTouchedBombDelay);
}

void Bomb::Blast() {
  eng::GameObject* self = gameObject();
  eng::Scene* s = scene();
  if (!s || self->isDestroyed()) return;  // a bomb goes off once

  AudioManager* audio = s->FindObjectOfType<AudioManager>();
  if (eng::AudioSource* src = audio ? audio->GetSoundByName("bombdeath") : nullptr) {
    if (sound) {
      // The copied sound object hangs above the bomb's own parent when there is such a level,
      // otherwise on the parent.
      eng::GameObject* holder = self->parent() && self->parent()->parent() ? self->parent()->parent() : self->parent();
      eng::GameObject* copy = s->Instantiate(*sound, holder);
      copy->AddComponent<eng::AudioSource>();
      s->Destroy(copy, 3);
    }
    src->Play();
  }

  eng::GameObject* effect = pieces::SpawnDeathEffect(*s, "animation/bomb_death", self->parent(), self->position());

  SlidingCal* board = SlidingCal::GetInstance();
  // Its own cell goes first, so a chain never comes back to this bomb.
  board->Delcube(row, col);
  board->BombBlast(row, col);
  if (effect) s->Destroy(effect, 0.5f);
  s->Destroy(self);
}

const eng::Component::InvokeTable& Bomb::Invocables() const {
  // DelayBlast invokes by this name; the two strings must stay equal.
  static const InvokeTable t = {{"Blast", Method<Bomb, &Bomb::Blast>}};
  return t;
}
