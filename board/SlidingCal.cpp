#include "board/SlidingCal.h"

SlidingCal* SlidingCal::instance = nullptr;

SlidingCal* SlidingCal::GetInstance() {
  if (!instance) instance = new SlidingCal();
  return instance;
}

// Stubs until the rules are written.
void SlidingCal::SetMap(int, int, eng::GameObject*) {}
void SlidingCal::SetMapType(int, int, int, eng::GameObject*) {}
void SlidingCal::CubeSet(int, int, int, eng::GameObject*) {}
void SlidingCal::Delcube(int, int) {}
void SlidingCal::WinJudgment() {}
bool SlidingCal::mapTypeReturn(std::string_view, int) { return false; }
std::vector<int> SlidingCal::OneCubelist(int, int, int) const { return {}; }
std::vector<int> SlidingCal::SetCubelist(int, int) const { return {}; }
void SlidingCal::StartSetCubeGroup() {}
std::vector<int> SlidingCal::GetCubeGroupList(eng::GameObject*) const { return {}; }
void SlidingCal::ResetSetCubeGroup(eng::GameObject*) {}
void SlidingCal::CubeDrop(int, int) {}
int SlidingCal::MoveJudgment(int, const std::vector<int>&, std::vector<int>&) const { return 20; }
void SlidingCal::WallDrop(int, int, int) {}
void SlidingCal::BombBlast(int, int) {}
void SlidingCal::BlastAction(int, int) {}
void SlidingCal::StartDrop() {}
