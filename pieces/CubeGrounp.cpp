/*
 * Moves a group of cubes as one body and plays its bump. ReSetMove sets the end point and
 * duration, Update carries the group there frame by frame, and the end of the slide starts the
 * bump routine. When that has run, the board is asked to regroup the cubes, once for each death
 * counted in reshnum. The flag istrigger marks a group that is busy, while the board's
 * isplayaction holds back taps.
 */
#include "pieces/CubeGrounp.h"

#include <string>

#include "board/SlidingCal.h"
#include "board/RuleTimes.h"
#include "engine/GameObject.h"

namespace {

eng::Vec3 DirectionOfTag(const std::string& tag, const eng::Vec3& otherwise) {
  if (tag == "Left") return {-1, 0, 0};
  if (tag == "Up") return {0, 0, 1};
  if (tag == "Right") return {1, 0, 0};
  if (tag == "Down") return {0, 0, -1};
  // An unknown tag keeps the direction the group already had.
  return otherwise;
}

int CodeOfTag(const std::string& tag) {
  if (tag == "Left") return 1;
  if (tag == "Up") return 2;
  if (tag == "Right") return 3;
  if (tag == "Down") return 4;
  return 0;
}

constexpr float kNudge = 0.18f;

}  // namespace

void CubeGrounp::SetDir() {
  eng::GameObject* self = gameObject();
  if (self->childCount() == 0) return;
  movedirection = DirectionOfTag(self->child(0)->tag, movedirection);
}

void CubeGrounp::ReSetMove(float distance, float col, float row) {
  if (isfirstmove) {
    // A group made by a split learns its direction here, from its first cube.
    SetDir();
    // Update later reads the bump direction from the group's own tag, so the tag has to be copied
    // from the cube.
    if (gameObject()->childCount() > 0) gameObject()->tag = gameObject()->child(0)->tag;
    isfirstmove = false;
  }
  movetime = distance / movespeed;
  ismove = true;
  // Measured from the recorded cell, not the current position, so earlier drift does not add up. A
  // start at x = 5, direction Left and distance 3 end at x = 2. Distance 0 finishes on the next
  // Update and gives just the bump.
  moveend = eng::Vec3{col, 0, row} + movedirection * distance;
}

void CubeGrounp::Update(float dt) {
  if (!ismove) return;
  movetime -= dt;
  if (movetime > 0) {
    gameObject()->Translate(movedirection * (dt * movespeed));
    return;
  }
  // The last frame makes no partial step; setting the end point closes whatever gap the frame
  // steps left.
  gameObject()->SetPosition(moveend);
  ClickMove(CodeOfTag(gameObject()->tag));
  ismove = false;
  // Taps on other groups work again from here, while istrigger still keeps this one out until its
  // bump is over.
  SlidingCal::GetInstance()->isplayaction = false;
}

void CubeGrounp::ClickMove(int movetype) { StartRoutine(ClickMoveRoutine(movetype)); }

eng::Routine CubeGrounp::ClickMoveRoutine(int movetype) {
  eng::GameObject* self = gameObject();
  istrigger = true;
  const eng::Vec3 at = self->position();
  // Snapping the rest place to whole cells takes out any drift of the slide.
  const eng::Vec3 rest{eng::RoundHalfEven(at.x), at.y, eng::RoundHalfEven(at.z)};
  eng::Vec3 offset{};
  switch (movetype) {
    case 1: offset = {-kNudge, 0, 0}; break;
    case 2: offset = {0, 0, kNudge}; break;
    case 3: offset = {kNudge, 0, 0}; break;
    case 4: offset = {0, 0, -kNudge}; break;
    // Code 0 leaves the offset at zero: the group stays put, but the waits and the regrouping
    // still run.
    default: break;
  }
  co_await eng::WaitForSeconds(ruletimes::kBumpWait);
  constexpr int steps = ruletimes::kBumpSteps;
  for (int i = 0; i < steps; ++i) {
    // Set again at each step, because another bump of the same group would clear the flag as it
    // ends.
    istrigger = true;
    self->SetPosition(eng::MoveTowards(self->position(), rest + offset, kNudge / steps));
    co_await eng::WaitForSeconds(ruletimes::kBumpStep);
  }
  for (int i = 0; i < steps; ++i) {
    istrigger = true;
    self->SetPosition(eng::MoveTowards(self->position(), rest, kNudge / steps));
    co_await eng::WaitForSeconds(ruletimes::kBumpStep);
  }
  self->SetPosition(rest);
  RefreshCubeGroup(reshnum);
  istrigger = false;
}

void CubeGrounp::RefreshCubeGroup(int vs) {
  for (int i = 0; i < vs; ++i) SlidingCal::GetInstance()->ResetSetCubeGroup(gameObject());
}
