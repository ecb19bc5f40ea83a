// Stubs until the pieces are written.
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/CubeGrounp.h"
#include "pieces/DestoryEffect.h"
#include "pieces/WallGroupMove.h"
#include "pieces/WallMove.h"

// The bodies from here on do nothing, and the return values are neutral ones. A program can link
// only one definition of each member, so a piece's own source file and its entry here exclude each
// other.
void CubeClick::SetMove(float, int) {}
void CubeClick::cubeDeath(int) {}
// Null stands for no effect made, which callers must test before they schedule its removal.
eng::GameObject* CubeClick::CreateDeathEffect(eng::GameObject*) { return nullptr; }
void CubeClick::Update(float) {}
void CubeClick::OnTriggerEnter(eng::GameObject*) {}
// Null means the cube is in no group.
CubeGrounp* CubeClick::group() const { return nullptr; }

void CubeGrounp::ReSetMove(float, float, float) {}
void CubeGrounp::ClickMove(int) {}
void CubeGrounp::RefreshCubeGroup(int) {}
void CubeGrounp::SetDir() {}
void CubeGrounp::Update(float) {}

void WallMove::SetMoveTag(int) {}
void WallMove::SetMove(float) {}
void WallMove::MoveEndReplace() {}
void WallMove::wallDeath() {}
void WallMove::Update(float) {}
void WallMove::OnTriggerEnter(eng::GameObject*) {}
void WallMove::RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>&) {}

void WallGroupMove::SetMove(float, eng::Vec3) {}
void WallGroupMove::DelMoveWall() {}
// An empty list makes a loop over the walls run zero times.
std::vector<eng::GameObject*> WallGroupMove::GetCld() const { return {}; }
void WallGroupMove::ReshCubeGroup() {}
void WallGroupMove::Update(float) {}
// Passes on the base class's table, so no names are added here.
const eng::Component::InvokeTable& WallGroupMove::Invocables() const { return Component::Invocables(); }

void Bomb::Blast() {}
void Bomb::Update(float) {}
void Bomb::OnTriggerEnter(eng::GameObject*) {}
const eng::Component::InvokeTable& Bomb::Invocables() const { return Component::Invocables(); }

void DestoryEffect::Start() {}
