// The arrow-mode board: the grid of cell codes, the grid of the pieces that show
// them, the board's size, the count of arrow cubes left and the flag that a
// move is under way. The rules (groups, slides, wall moves, blasts, the opening
// drop) are operations of this class and work on these grids.
//
// Cell codes: 0 empty, 1-4 arrow cubes (left, up, right, down), 5 fixed wall,
// 6-9 moving walls (left, up, right, down), 11 bomb. A cell position is
// row * 100 + column.
#pragma once

#include <string_view>
#include <vector>

#include "engine/GameObject.h"

class SlidingCal {
 public:
  static SlidingCal* instance;
  static SlidingCal* GetInstance();

  bool isplayaction = false;
  eng::ObjRef map;
  int maxcol = 0;
  int maxrow = 0;
  std::vector<std::vector<int>> maptype;
  std::vector<std::vector<eng::ObjRef>> mapgo;
  eng::ObjRef wallmovegroup;
  int cubenum = 0;

  // --- grid (board grid) ---
  void SetMap(int x, int y, eng::GameObject* mapgame);
  void SetMapType(int x, int y, int nowtype, eng::GameObject* nowgo);
  void CubeSet(int x, int y, int cubetype, eng::GameObject* go);
  void Delcube(int row, int col);
  void WinJudgment();
  void SetIsPlay(bool on_off) { isplayaction = on_off; }
  bool GetIsPlay() const { return isplayaction; }
  void GetWallmovegroup(eng::GameObject* go) { wallmovegroup = go; }
  static int GetX(int x) { return x / 100; }
  static int GetY(int x) { return x % 100; }
  static bool mapTypeReturn(std::string_view st, int mptype);

  // --- cube groups ---
  std::vector<int> OneCubelist(int x, int y, int cubetype) const;
  // Empty when the cell is empty ("none").
  std::vector<int> SetCubelist(int x, int y) const;
  void StartSetCubeGroup();
  // Empty when the group is none or destroyed.
  std::vector<int> GetCubeGroupList(eng::GameObject* cubegroup) const;
  void ResetSetCubeGroup(eng::GameObject* oldcubegroup);

  // --- slides ---
  // A cell without an arrow cube in a group (a scripted tap may name any cell)
  // is logged and changes nothing.
  void CubeDrop(int row, int col);
  int MoveJudgment(int nowtype, const std::vector<int>& cubegroup, std::vector<int>& isdeathgroup) const;

  // --- moving walls ---
  // A move asked for while the wall group is still moving waits (logged); one
  // asked for in the moment between an arrival and its clean-up runs that
  // clean-up first.
  void WallDrop(int movetag, int row, int col);

  // --- bombs and opening drop ---
  void BombBlast(int row, int col);
  void BlastAction(int row, int col);
  void StartDrop();

  bool InBoard(int row, int col) const { return row >= 0 && row < maxrow && col >= 0 && col < maxcol; }
};
