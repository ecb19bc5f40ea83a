/*
 * Holds the light-mode board as two grids, camps and cube objects, plus a count of the cubes left,
 * and plays taps on it. SetMap must come first, then SetMapType for each cell; after that each
 * Rule1Click removes a cube, switches its neighbours and reports a loss or win to the GameManage
 * in the scene. One shared instance carries this state from level to level until SetMap resets it.
 */
#include "lightmode/LightRule.h"

#include "board/RuleTimes.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "flow/GameManage.h"
#include "lightmode/CubeChange.h"
#include "services/VibrationUtil.h"

LightRule* LightRule::instance = nullptr;

LightRule* LightRule::GetInstance() {
  if (!instance) instance = new LightRule();
  return instance;
}

namespace {

CubeChange* CampOf(const eng::ObjRef& ref) { return ref ? ref->GetComponent<CubeChange>() : nullptr; }

GameManage* Controller() {
  eng::Scene* s = eng::Scene::Current();
  GameManage* gm = s ? s->FindObjectOfType<GameManage>(true) : nullptr;
  if (!gm) eng::Log::Write("light mode: no GameManage in the scene to report the end of the level to");
  return gm;
}

}  // namespace

void LightRule::SetMap(int x, int y) {
  maxrow = x;
  maxcol = y;
  maptype.assign(x, std::vector<int>(y, 0));
  maptr.assign(x, std::vector<eng::ObjRef>(y));
  cubenum = 0;
}

// Each call with a camp of 1 or more adds to the count, so a cell must be set only once per level.
void LightRule::SetMapType(int x, int y, int nowtype, eng::GameObject* mapgame) {
  maptype[x][y] = nowtype;
  maptr[x][y] = mapgame;
  if (nowtype >= 1) ++cubenum;
}

void LightRule::Rule1Click(int row, int col) {
  if (maptype[row][col] >= 2) {
    // Death has to come before Delcube, which drops the reference to the cube.
    if (CubeChange* cube = CampOf(maptr[row][col])) cube->Death();
    Delcube(row, col);
    VibrationUtil::Instance()->PlayLightVibration();
    // Above, below, left, right; only dark and lit cubes switch.
    const int around[4][2] = {{row - 1, col}, {row + 1, col}, {row, col - 1}, {row, col + 1}};
    for (const auto& n : around) {
      const int r = n[0], c = n[1];
      if (r < 0 || r >= maxrow || c < 0 || c >= maxcol) continue;
      const int code = maptype[r][c];
      if (code != 1 && code != 2) continue;
      // 3 - code swaps the two camps: 1 becomes 2 and 2 becomes 1. Object and grid are changed
      // together.
      if (CubeChange* cube = CampOf(maptr[r][c])) cube->ChangeCamp(3 - code);
      maptype[r][c] = 3 - code;
    }
  }
  // Both run whatever the camp was, so callers must pass a cell of camp 2 or more. OverJudgment
  // goes first because it lowers the count that WinJudgment tests: on the last cube it goes from 1
  // to 0, the loss check returns and the win is reported.
  GetInstance()->OverJudgment();
  GetInstance()->WinJudgment();
}

void LightRule::Delcube(int row, int col) {
  maptype[row][col] = 0;
  maptr[row][col] = nullptr;
}

void LightRule::CubeSet(int x, int y, int cubetype) { maptype[x][y] = cubetype; }

void LightRule::OverJudgment() {
  --cubenum;
  if (cubenum < 1) return;
  // Camps 4 and 5 can be tapped, but they flip nothing and leave no way on.
  for (const auto& row : maptype)
    for (int code : row)
      if (code == 2 || code == 3) return;
  if (GameManage* gm = Controller()) gm->GameOver();
}

void LightRule::WinJudgment() {
  if (cubenum != 0) return;
  if (GameManage* gm = Controller()) gm->ShowNextLevel();
}

// Cubes start three times as far from the centre as they land. With 5 columns hc is 2, so a cube
// at x 4 starts at 8; rows run towards negative z, hence the negative hr.
void LightRule::StartDrop() {
  const float hc = static_cast<float>(maxcol / 2);
  const float hr = static_cast<float>((-maxrow) / 2);
  for (int r = 0; r < maxrow; ++r)
    for (int c = 0; c < maxcol; ++c) {
      eng::GameObject* cube = maptr[r][c].get();
      // An empty cell has nothing to throw.
      if (!cube || !cube->scene()) continue;
      eng::Scene& s = *cube->scene();
      const eng::Vec3 p = cube->localPosition();
      cube->SetLocalPosition({(p.x - hc) * 3 + hc, 2, (p.z - hr) * 3 + hr});
      const float ax = s.random().Range(0.0f, 360.0f);
      const float ay = s.random().Range(0.0f, 360.0f);
      const float az = s.random().Range(0.0f, 360.0f);
      cube->SetLocalRotation(eng::Quat::Euler(ax, ay, az));
      cube->SetActive(true);
      s.tweens().Rotate(cube, eng::Quat::Euler(0, 0, 0), ruletimes::kDropLength);
      s.tweens().Move(cube, {p.x, 0, p.z}, ruletimes::kDropLength);
    }
}
