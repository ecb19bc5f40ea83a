// A small arrow-mode board built from inline level text, with simple templates
// of its own, run headless at a fixed frame time:
//
//   Build("h\nh,1,0,5\nh,0,0,4");   // header line, then one line per row
//
// Cells follow the level grammar: "0" empty, "1"-"4" arrow cubes, "5" fixed
// wall, "6:d" a moving wall of direction d, "11" a bomb; any other whole number
// is written as a code with no piece. The board gets a one-cell ring of border
// walls, a wall group object, a "Map" with a MapScripts under an object with a
// GameManage, and a camera straight above it for taps. The effect templates
// "animation/death_01" to "_04", "wall_death" and "bomb_death" carry particle
// counts 1 to 6 on their "siwan" child.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/SlidingCal.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "flow/GameManage.h"
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"
#include "pieces/WallMove.h"
#include "scene/MapScripts.h"
#include "services/AudioManager.h"

namespace eng {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace eng

class BoardFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  BoardFixture();
  ~BoardFixture() override;

  struct BuildOptions {
    bool show = true;    // show the pieces, as the end of the opening drop leaves them
    bool border = true;  // a ring of border walls around the board
  };
  void Build(std::string_view level) { Build(level, BuildOptions{}); }
  void Build(std::string_view level, BuildOptions options);

  // Takes away every piece, so that one test can build several boards.
  void Clear();
  // Kills a cube the way a death at rest leaves it: its cell emptied, its
  // object gone at the end of the frame, which is then run.
  void Remove(int row, int col);

  // A sound player whose "death", "bombdeath" and "cubeclick" sources play
  // clips of those names.
  AudioManager* AddSoundPlayer();

  void Frames(int n = 1, float dt = kDt);
  void Run(float seconds, float dt = kDt);
  // Queues a tap at the screen point of the cell's centre; it lands in the next frame.
  void Tap(int row, int col);

  // The board's codes, one line per row, codes separated by commas.
  std::string Codes() const;
  eng::GameObject* At(int row, int col) const;
  CubeClick* CubeAt(int row, int col) const;
  CubeGrounp* GroupAt(int row, int col) const;
  WallMove* WallAt(int row, int col) const;
  // Every live cube in the scene, wherever it is.
  std::vector<CubeClick*> Cubes() const;
  // Live group objects under "Grounds", in child order.
  std::vector<eng::GameObject*> Groups() const;
  bool Alive(const eng::ObjRef& o) const { return o && !o->isDestroyed(); }

  eng::Scene scene{7};
  SlidingCal& board = *SlidingCal::GetInstance();
  eng::GameObject* game = nullptr;
  eng::GameObject* mapObj = nullptr;
  eng::GameObject* grounds = nullptr;
  eng::GameObject* wallGroup = nullptr;
  GameManage* manage = nullptr;
  MapScripts* scripts = nullptr;
  eng::GameObject* camera = nullptr;

  // Templates (objects of no scene).
  std::unique_ptr<eng::GameObject> leftcube, upcube, rightcube, downcube, wallcube, movewallcube, bomb, border,
      wallmovegroup, deathSound;
};
