// A picture sheet of the board's pieces and effects, drawn by the game itself
// without a display: a level of our own that holds every kind of piece, seen
// at rest, then strips of frames of a slide, a blocked tap's bump, a blast and
// a moving wall's crush, each from a fresh, deterministic play of that level.
#pragma once

#include <filesystem>
#include <string>

namespace arrowcubes::platform {

class PieceSheet {
 public:
  // The level: every way of arrow cube, a wall, a moving wall and a bomb.
  static const char* LevelText();
  // 0 on success; 1 (with the reason in `error`) when it cannot draw or write.
  static int Write(const std::filesystem::path& path, std::string* error);
};

}  // namespace arrowcubes::platform
