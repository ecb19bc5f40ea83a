// The light-mode level builder, on the "Map" object beside the arrow-mode one:
// reads the level file, hands the board to LightRule and places a camp cube on
// every occupied cell.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class MapGame2 : public eng::ComponentT<MapGame2> {
 public:
  // The longest board, in rows and in columns, as in the arrow mode: the
  // framing fits every size up to it on every screen.
  static constexpr int kMaxBoardLength = 21;

  eng::ObjRef grounds;
  eng::ObjRef wall;  // template of a camp cube
  float widht = 1;
  float height = 1;
  float column = 0;  // after a build: the number of rows
  float line = 0;    // after a build: the number of columns
  std::array<eng::ObjRef, 4> camlight;
  eng::ObjRef bgcube;

  // A level handed in from outside (a file named on the command line): when
  // set, every build reads it instead of the shipped file, and error messages
  // name `levelSource`.
  std::optional<std::string> levelText;
  std::string levelSource = "level text";

  // A file outside the format is refused whole, before anything is placed:
  // throws eng::Error naming the file, line and cell; the rules are left with
  // an empty board, not the previous level's.
  void initGrounds();

 private:
  eng::GameObject* CreateCube(eng::GameObject* tmpl, eng::Vec3 localPosition, eng::GameObject* parent,
                              int cbtype, int row, int col);
};
