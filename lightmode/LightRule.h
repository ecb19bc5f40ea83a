// The rules of light mode: the grid of camp codes, the cube of each cell, the
// count of cubes still to remove, and what a tap does to them. One instance for
// the whole program; SetMap starts each level afresh.
#pragma once

#include <vector>

#include "engine/GameObject.h"

class LightRule {
 public:
  static LightRule* instance;
  static LightRule* GetInstance();

  int maxcol = 0;
  int maxrow = 0;
  std::vector<std::vector<int>> maptype;        // [row][col]: camp code, 0 for empty
  std::vector<std::vector<eng::ObjRef>> maptr;  // [row][col]: the cube's object; the scene owns it
  int cubenum = 0;

  // x rows by y columns, all empty.
  void SetMap(int x, int y);
  void SetMapType(int x, int y, int nowtype, eng::GameObject* mapgame);
  void Rule1Click(int row, int col);
  void Delcube(int row, int col);
  void CubeSet(int x, int y, int cubetype);
  void OverJudgment();
  void WinJudgment();
  // Throws every cube up and lets it settle back into its cell over 1 s.
  void StartDrop();

 private:
  static int GetX(int x) { return x / 100; }
  static int GetY(int x) { return x % 100; }
};
