/*
 * Keeps the arrow board as two grids of the same shape, one of codes and one of pieces, and works
 * out every slide, blast and group on them. SetMap sizes the grids, SetMapType fills them, then
 * StartSetCubeGroup joins touching cubes under group objects, which CubeDrop relies on. A tap on a
 * cube reaches CubeDrop, which measures the run with MoveJudgment, empties the old cells and
 * writes the landing cells at once; WallDrop measures a wall block and empties its cells. Cell
 * lists pack a position as row * 100 + column.
 */
#include "board/SlidingCal.h"

#include <algorithm>
#include <string>

#include "board/Direction.h"
#include "board/RuleTimes.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"
#include "pieces/WallMove.h"
#include "scene/MapScripts.h"

SlidingCal* SlidingCal::instance = nullptr;

SlidingCal* SlidingCal::GetInstance() {
  if (!instance) instance = new SlidingCal();
  return instance;
}

namespace {

// Stands for "nothing in the way" and is also the distance then travelled. On the longest board,
// 21 cells, a member at column 0 meeting a cube at column 20 has a gap of 19, so a real stop stays
// below it.
constexpr int kNoStop = 20;

using direction::Step;

bool Contains(const std::vector<int>& list, int pos) { return std::find(list.begin(), list.end(), pos) != list.end(); }

std::string Cell(int row, int col) { return "(" + std::to_string(row) + ", " + std::to_string(col) + ")"; }

bool Gone(const eng::GameObject* obj) { return !obj || obj->isDestroyed(); }

}  // namespace

// ---------------------------------------------------------------- grid

void SlidingCal::SetMap(int x, int y, eng::GameObject* mapgame) {
  cubenum = 0;
  map = mapgame;
  // Negative sizes become an empty board; the old codes, pieces and cube count are dropped.
  maxcol = std::max(0, y);
  maxrow = std::max(0, x);
  maptype.assign(maxrow, std::vector<int>(maxcol, 0));
  mapgo.assign(maxrow, std::vector<eng::ObjRef>(maxcol));
}

void SlidingCal::SetMapType(int x, int y, int nowtype, eng::GameObject* nowgo) {
  if (!InBoard(x, y)) {
    eng::Log::Write("SetMapType: cell " + Cell(x, y) + " is outside the board");
    return;
  }
  maptype[x][y] = nowtype;
  mapgo[x][y] = nowgo;
  if (!nowgo) return;
  // Cubes are counted by the object's name, not by the code, and just at this first placement.
  // CubeSet writes the same grids without counting or hiding, so a slide does not count its cubes
  // again.
  if (nowgo->name.find("cube") != std::string::npos) ++cubenum;
  // Hidden until the opening drop flies it in; fixed walls stand from the start.
  if (nowtype != 5) nowgo->SetActive(false);
}

void SlidingCal::CubeSet(int x, int y, int cubetype, eng::GameObject* go) {
  if (!InBoard(x, y)) {
    eng::Log::Write("CubeSet: cell " + Cell(x, y) + " is outside the board");
    return;
  }
  maptype[x][y] = cubetype;
  mapgo[x][y] = go;
}

// Empties the cell in both grids; the piece itself and cubenum are left alone.
void SlidingCal::Delcube(int row, int col) {
  if (!InBoard(row, col)) {
    eng::Log::Write("Delcube: cell " + Cell(row, col) + " is outside the board");
    return;
  }
  maptype[row][col] = 0;
  mapgo[row][col] = nullptr;
}

void SlidingCal::WinJudgment() {
  if (cubenum != 0) return;
  eng::GameObject* root = map ? map->parent() : nullptr;
  GameManage* gm = root ? root->GetComponent<GameManage>() : nullptr;
  if (!gm) {
    eng::Log::Write("WinJudgment: no GameManage on the parent of the board's map");
    return;
  }
  gm->GameWin();
}

// Answers a named question about a code; an unknown name gives false. Walls are missing from
// "cubestop" because a cube runs into them instead of halting, and cubes are missing from
// "wallstop" because a moving wall is not held up by them.
bool SlidingCal::mapTypeReturn(std::string_view st, int mptype) {
  const bool cube = mptype >= 1 && mptype <= 4;
  const bool movingWall = mptype >= 6 && mptype <= 9;
  const bool wall = mptype == 5 || movingWall;
  const bool bomb = mptype == 11;
  if (st == "cubestop") return cube || bomb;
  if (st == "cubekeeprun") return wall;
  if (st == "wallstop") return wall || bomb;
  if (st == "startanim") return cube || movingWall || bomb;
  return false;
}

// ---------------------------------------------------------------- cube groups

std::vector<int> SlidingCal::OneCubelist(int x, int y, int cubetype) const {
  std::vector<int> out;
  const int cells[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
  for (const auto& c : cells)
    if (InBoard(c[0], c[1]) && maptype[c[0]][c[1]] == cubetype) out.push_back(c[0] * 100 + c[1]);
  return out;
}

std::vector<int> SlidingCal::SetCubelist(int x, int y) const {
  if (!InBoard(x, y) || maptype[x][y] == 0) return {};
  const int t = maptype[x][y];
  // The list is both the result and the queue of a flood fill: cells found are appended and later
  // searched in turn, and Contains keeps a cell from entering twice. With code 3 at (0, 0), (0, 1)
  // and (1, 1), it grows as 0, 1, 101. Touching moving walls with different directions have
  // different codes and so form separate blocks.
  std::vector<int> list{x * 100 + y};
  const size_t limit = static_cast<size_t>(maxrow) * static_cast<size_t>(maxcol);
  for (size_t i = 0; i < list.size() && i < limit; ++i) {
    for (int n : OneCubelist(GetX(list[i]), GetY(list[i]), t))
      if (!Contains(list, n)) list.push_back(n);
  }
  return list;
}

void SlidingCal::StartSetCubeGroup() {
  const eng::GameObject* tmpl = eng::Resources::Instance().LoadTemplate("Prefabs/cubegroup");
  if (!tmpl) throw eng::Error("StartSetCubeGroup: no template \"Prefabs/cubegroup\"; the cubes stay without groups");
  std::vector<std::vector<bool>> done(maxrow, std::vector<bool>(maxcol, false));
  for (int r = 0; r < maxrow; ++r) {
    for (int c = 0; c < maxcol; ++c) {
      if (maptype[r][c] < 1 || maptype[r][c] > 4 || done[r][c]) continue;
      eng::GameObject* group = nullptr;
      for (int pos : SetCubelist(r, c)) {
        const int pr = GetX(pos), pc = GetY(pos);
        done[pr][pc] = true;
        eng::GameObject* piece = mapgo[pr][pc];
        if (!piece) {
          eng::Log::Write("StartSetCubeGroup: cell " + Cell(pr, pc) + " has an arrow code but no piece");
          continue;
        }
        // The group is made at the first piece found, so a region without pieces leaves no empty
        // group behind.
        if (!group) {
          eng::GameObject* parent = piece->parent();
          group = piece->scene()->Instantiate(*tmpl, parent);
          group->AddComponent<CubeGrounp>();
        }
        piece->SetParent(group, true);
      }
    }
  }
}

std::vector<int> SlidingCal::GetCubeGroupList(eng::GameObject* cubegroup) const {
  if (Gone(cubegroup)) return {};
  // Positions come from the cubes' own row and col, not from the grid, in child order. CubeDrop
  // pairs this list with its pieces by index, so both must skip the same children.
  std::vector<int> out;
  for (eng::GameObject* child : cubegroup->children()) {
    if (child->isDestroyed()) continue;  // dead this frame: no longer a member
    CubeClick* cube = child->GetComponent<CubeClick>();
    if (!cube) {
      eng::Log::Write("GetCubeGroupList: child \"" + child->name + "\" of a cube group has no CubeClick");
      continue;
    }
    out.push_back(cube->row * 100 + cube->col);
  }
  return out;
}

void SlidingCal::ResetSetCubeGroup(eng::GameObject* oldcubegroup) {
  // Splits off at most one region per call: the first member outside the region of member 0 takes
  // its whole region into a new group, and the function returns. Members of any further region are
  // still in the old group then.
  std::vector<int> members = GetCubeGroupList(oldcubegroup);
  if (members.size() < 2) return;
  std::vector<int> reference;
  for (size_t i = 0; i < members.size(); ++i) {
    const int r = GetX(members[i]), c = GetY(members[i]);
    // An empty cell is passed over; so is one that a wall or bomb holds, which
    // only a cube that somehow outlived its run into a wall could name, and
    // whose region must never be taken into a cube group.
    if (!InBoard(r, c) || maptype[r][c] < 1 || maptype[r][c] > 4) continue;
    if (i == 0) reference = SetCubelist(r, c);
    if (Contains(reference, members[i])) continue;

    eng::GameObject* grounds = map ? map->FindChild("Grounds") : nullptr;
    const eng::GameObject* tmpl = eng::Resources::Instance().LoadTemplate("Prefabs/cubegroup");
    if (!grounds || !tmpl) {
      eng::Log::Write("ResetSetCubeGroup: no \"Grounds\" under the map or no \"Prefabs/cubegroup\"; group not split");
      return;
    }
    eng::GameObject* group = grounds->scene()->Instantiate(*tmpl, grounds);
    group->AddComponent<CubeGrounp>();
    for (int pos : SetCubelist(r, c)) {
      eng::GameObject* piece = mapgo[GetX(pos)][GetY(pos)];
      if (!piece) continue;
      piece->SetParent(group, true);
      eng::Vec3 p = piece->localPosition();
      // Puts the piece back on whole cell coordinates, such as 2.98 to 3, and keeps its height.
      piece->SetLocalPosition({eng::RoundHalfEven(p.x), p.y, eng::RoundHalfEven(p.z)});
    }
    return;
  }
}

// ---------------------------------------------------------------- slides

int SlidingCal::MoveJudgment(int nowtype, const std::vector<int>& cubegroup, std::vector<int>& isdeathgroup) const {
  // Returns the smallest gap between a member and a cube or bomb outside the group, since the
  // group moves as one. A wall does not shorten that run; its gap goes into isdeathgroup at the
  // member's index, which holds kNoStop when no wall is met first. An unknown direction or an
  // empty group leaves isdeathgroup empty.
  int result = kNoStop;
  isdeathgroup.clear();
  int dr, dc;
  if (!Step(nowtype, dr, dc) || cubegroup.empty()) return result;
  for (size_t i = 0; i < cubegroup.size(); ++i) {
    isdeathgroup.push_back(kNoStop);
    int r = GetX(cubegroup[i]), c = GetY(cubegroup[i]);
    // The counter is the gap between the member and the cell looked at.
    for (int counter = -1; InBoard(r, c); ++counter, r += dr, c += dc) {
      const int code = maptype[r][c];
      if (mapTypeReturn("cubekeeprun", code)) {
        isdeathgroup[i] = counter;
        break;
      }
      if (mapTypeReturn("cubestop", code) && !Contains(cubegroup, r * 100 + c)) {
        result = std::min(result, counter);
        break;
      }
    }
  }
  return result;
}

void SlidingCal::CubeDrop(int row, int col) {
  // A scripted tap may name any cell; only a grouped arrow cube can slide.
  eng::GameObject* tapped = InBoard(row, col) ? mapgo[row][col].get() : nullptr;
  const bool arrow = InBoard(row, col) && maptype[row][col] >= 1 && maptype[row][col] <= 4;
  eng::GameObject* groupObj = tapped ? tapped->parent() : nullptr;
  if (!arrow || Gone(tapped) || !tapped->GetComponent<CubeClick>() || !groupObj ||
      !groupObj->GetComponent<CubeGrounp>()) {
    eng::Log::Write("CubeDrop: cell " + Cell(row, col) + " holds no arrow cube in a group; nothing moves");
    return;
  }
  // Set after the checks, so a refused tap does not hold back later ones.
  isplayaction = true;

  std::vector<int> members = GetCubeGroupList(groupObj);
  std::vector<CubeClick*> pieces;
  for (eng::GameObject* child : groupObj->children())
    if (!child->isDestroyed())
      if (auto* cube = child->GetComponent<CubeClick>()) pieces.push_back(cube);

  // The list is not empty, because the tapped cube passed the checks above and is a child of this
  // group. The group shares one code, so the first member's cell gives the direction for all.
  const int r0 = GetX(members.front()), c0 = GetY(members.front());
  const int dir = InBoard(r0, c0) ? maptype[r0][c0] : 0;
  std::vector<int> isdeathgroup;
  const int d = MoveJudgment(dir, members, isdeathgroup);

  // All old cells go before any new one is written: a member may move into a
  // cell that another member has just left.
  for (size_t i = 0; i < members.size(); ++i) {
    const int r = GetX(members[i]), c = GetY(members[i]);
    pieces[i]->SetMove(static_cast<float>(d), i == 0 ? 1 : 2);
    // A cell that already holds another piece is not this member's to clear.
    if (InBoard(r, c) && (!mapgo[r][c] || mapgo[r][c] == pieces[i]->gameObject())) Delcube(r, c);
  }
  // Nothing stops the group, so no landing cell is written. This return also covers an unknown
  // direction, where isdeathgroup is empty and must not be indexed below.
  if (d >= kNoStop) return;

  int dr, dc;
  Step(dir, dr, dc);
  for (size_t i = 0; i < members.size(); ++i) {
    // With d 3, a member whose wall gap is 3 or less gets no landing cell; equality counts, since
    // it would end right against the wall.
    if (isdeathgroup[i] <= d) continue;  // runs into a wall
    const int nr = GetX(members[i]) + dr * d, nc = GetY(members[i]) + dc * d;
    // The last line in the direction of travel lies against the border wall.
    bool write = false;
    // On a board of 10 columns, a cube going right is written up to column 8; one that reaches
    // column 9 stays off the grid.
    switch (dir) {
      case 1: write = nc >= 1; break;
      case 2: write = nr >= 1; break;
      case 3: write = nc <= maxcol - 2; break;
      case 4: write = nr <= maxrow - 2; break;
    }
    if (write && InBoard(nr, nc)) CubeSet(nr, nc, dir, pieces[i]->gameObject());
  }
}

// ---------------------------------------------------------------- moving walls

void SlidingCal::WallDrop(int movetag, int row, int col) {
  const bool movingWall = InBoard(row, col) && maptype[row][col] >= 6 && maptype[row][col] <= 9;
  std::vector<int> block = movingWall ? SetCubelist(row, col) : std::vector<int>{};
  if (block.empty()) {
    eng::Log::Write("WallDrop: cell " + Cell(row, col) + " holds no moving wall");
    // Taps are opened again here because no wall will arrive to do it.
    isplayaction = false;
    return;
  }
  WallGroupMove* mover = wallmovegroup ? wallmovegroup->GetComponent<WallGroupMove>() : nullptr;
  if (!mover) {
    eng::Log::Write("WallDrop: the board has no wall group object; the walls at " + Cell(row, col) + " stay");
    isplayaction = false;
    return;
  }
  if (mover->ismove) {
    // Only a wall contact of a cube can reopen taps during a wall move; the
    // running move keeps the flag and clears it when it arrives.
    eng::Log::Write("WallDrop: a wall move is under way; the walls at " + Cell(row, col) + " wait");
    return;
  }
  // Taps come back at arrival, 0.03 s before the clean-up of the last move;
  // a move that starts in between must not be swept up by that clean-up.
  if (mover->IsInvoking("DelMoveWall")) {
    mover->CancelInvoke("DelMoveWall");
    mover->DelMoveWall();
  }

  int d = 0;
  int dr, dc;
  // The free cells from a position to the edge in the direction of travel: on 10 columns, column 3
  // going right has 6.
  auto room = [&](int r, int c) {
    switch (movetag) {
      case 1: return c;
      case 2: return r;
      case 3: return maxcol - 1 - c;
      case 4: return maxrow - 1 - r;
      default: return 0;
    }
  };
  if (Step(movetag, dr, dc)) {
    d = room(row, col);
    // The block moves as far as its most hindered member. Going right from columns 3 and 4 with a
    // wall at column 8, the gaps are 4 and 3, so d becomes 3. Unlike in MoveJudgment, the count
    // starts at 0 on the next cell.
    for (int pos : block) {
      const int r = GetX(pos), c = GetY(pos);
      int gap = 0;
      for (int nr = r + dr, nc = c + dc; InBoard(nr, nc); nr += dr, nc += dc, ++gap) {
        if (mapTypeReturn("wallstop", maptype[nr][nc]) && !Contains(block, nr * 100 + nc)) {
          d = std::min(d, gap);
          break;
        }
      }
      d = std::min(d, room(r, c));
    }
  }

  std::vector<WallMove*> walls;
  for (int pos : block) {
    eng::GameObject* piece = mapgo[GetX(pos)][GetY(pos)];
    WallMove* wall = piece ? piece->GetComponent<WallMove>() : nullptr;
    if (!wall) {
      eng::Log::Write("WallDrop: cell " + Cell(GetX(pos), GetY(pos)) + " has a wall code but no wall piece");
    } else {
      piece->SetParent(wallmovegroup, true);
    }
    // Null entries are kept so that walls and block share their indexes.
    walls.push_back(wall);
  }
  for (size_t i = 0; i < block.size(); ++i) {
    if (walls[i]) walls[i]->SetMove(static_cast<float>(d));
    // The cell is emptied even without a wall piece, and the landing cells are not written in this
    // function.
    Delcube(GetX(block[i]), GetY(block[i]));
  }
}

// ---------------------------------------------------------------- bombs and opening drop

void SlidingCal::BombBlast(int row, int col) {
  // Covers the eight cells around the bomb; BlastAction passes over those outside the board.
  for (int r = row - 1; r <= row + 1; ++r)
    for (int c = col - 1; c <= col + 1; ++c)
      if (r != row || c != col) BlastAction(r, c);
}

void SlidingCal::BlastAction(int row, int col) {
  if (!InBoard(row, col)) return;
  // The grid decides what is hit, not where a piece is seen: a cube that CubeDrop has sent off is
  // struck at its landing cell, even before it gets there.
  const int code = maptype[row][col];
  eng::GameObject* piece = mapgo[row][col];
  if (Gone(piece)) return;
  if (code >= 1 && code <= 4) {
    if (auto* cube = piece->GetComponent<CubeClick>()) cube->cubeDeath(0);
  } else if (code >= 5 && code <= 9) {
    if (auto* wall = piece->GetComponent<WallMove>()) wall->wallDeath();
  } else if (code == 11) {
    if (auto* bomb = piece->GetComponent<Bomb>()) bomb->DelayBlast(ruletimes::kChainedBombDelay);
  }
}

void SlidingCal::StartDrop() {
  GameData::GetInstance()->gamestart = false;
  // Whole-number division gives the middle cell: 9 columns give 4 and 9 rows give -4, as z falls
  // with the row. Pieces start three times as far from it as they end: x 6 starts at (6 - 4) * 3 +
  // 4 = 10.
  const float hc = static_cast<float>(maxcol / 2);
  const float hr = static_cast<float>(-maxrow / 2);
  eng::Scene* dropScene = nullptr;
  for (int r = 0; r < maxrow; ++r) {
    for (int c = 0; c < maxcol; ++c) {
      if (!mapTypeReturn("startanim", maptype[r][c])) continue;
      eng::GameObject* piece = mapgo[r][c];
      if (!piece) continue;
      eng::Scene* scene = piece->scene();
      const eng::Vec3 p = piece->localPosition();
      piece->SetLocalPosition({(p.x - hc) * 3 + hc, 2, (p.z - hr) * 3 + hr});
      // Three statements fix the order of the draws; as arguments of one call their order would be
      // unspecified.
      const float ax = scene->random().Range(0.f, 360.f);
      const float ay = scene->random().Range(0.f, 360.f);
      const float az = scene->random().Range(0.f, 360.f);
      piece->SetLocalRotation(eng::Quat::Euler(ax, ay, az));
      piece->SetActive(true);
      scene->tweens().RotateLocal(piece, eng::Quat::Identity(), ruletimes::kDropLength, eng::Ease::OutQuad);
      scene->tweens().Move(piece, {p.x, 0, p.z}, ruletimes::kDropLength, eng::Ease::OutQuad);
      dropScene = scene;
    }
  }
  // Every piece's contact handler (cube, moving wall, bomb) waits for the
  // game to start: the falling board's contacts need not be handed out.
  if (dropScene) dropScene->physics().SetContactsHeard([] { return GameData::GetInstance()->gamestart; });
  MapScripts* scripts = map ? map->GetComponent<MapScripts>() : nullptr;
  if (!scripts) {
    eng::Log::Write("StartDrop: no MapScripts on the board's map; play does not open");
    return;
  }
  scripts->SetStart();
}
