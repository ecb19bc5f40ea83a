/*
 * Gives an object an `eng::DrawnAs` with a kind and, where its look changes in play, a reader. The
 * readers keep nothing themselves: each works out the state afresh from the object's own
 * components.
 */
#include "app/setup/PieceDrawing.h"

#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "flow/GameManage.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"

namespace setup {

namespace {

// An existing component is reused, so a later call on the same object replaces its kind and
// reader.
eng::DrawnAs& Look(eng::GameObject& o, eng::DrawnAs::Kind kind) {
  auto* look = o.GetComponent<eng::DrawnAs>();
  if (!look) look = o.AddComponent<eng::DrawnAs>();
  look->kind = kind;
  return *look;
}

// Read every frame for every group: the piece by its exact type, without
// the search through base classes that GetComponent makes.
template <class T>
const T* Find(const eng::GameObject& o) {
  for (auto& c : o.components()) {
    const eng::Component& each = *c;
    // Equal types make the cast sound, but a class derived from T is not found.
    if (&typeid(each) == &typeid(T)) return static_cast<const T*>(&each);
  }
  return nullptr;
}

eng::DrawnAs::State GroupState(const eng::GameObject& o) {
  const auto* g = Find<CubeGrounp>(o);
  if (!g) return {};
  return {g->ismove, g->istrigger, g->movedirection};
}

eng::DrawnAs::State CrusherState(const eng::GameObject& o) {
  const auto* w = Find<WallGroupMove>(o);
  return {w && w->ismove, false, {}};
}

eng::DrawnAs::State CelebrationState(const eng::GameObject& o) {
  const auto* game = Find<GameManage>(o);
  // The name must match the one the call is scheduled under, or this stays false.
  return {game && game->IsInvoking("ShowNextLevel"), false, {}};
}

}  // namespace

void DrawAsGroup(eng::GameObject& group) { Look(group, eng::DrawnAs::Kind::Group).read = &GroupState; }
void DrawAsCrusher(eng::GameObject& wallGroup) { Look(wallGroup, eng::DrawnAs::Kind::Crusher).read = &CrusherState; }
void DrawAsCelebration(eng::GameObject& controller) {
  Look(controller, eng::DrawnAs::Kind::Celebration).read = &CelebrationState;
}
// Null also clears a reader set by an earlier kind.
void DrawAsRim(eng::GameObject& band) { Look(band, eng::DrawnAs::Kind::Rim).read = nullptr; }

}  // namespace setup
