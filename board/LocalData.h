// Reads the text files shipped with the game: level files of both modes and
// the level table. A file is cleaned of carriage returns and double quotes and
// cut into lines at line feeds; the builders cut the lines into cells.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct InfoData {
  int32_t Map = 0;
  float MonsterTime = 0;
  float WDistance = 0;
  float MoveSpeed = 0;
  float SkillTime = 0;
  float SnowTime = 0;
  float FlashTime = 0;
  float MaxMonster = 0;
};

class LocalData {
 public:
  static LocalData* instance;
  static LocalData* _Instance();

  std::map<int32_t, InfoData> _InfoData;
  std::vector<std::string> _infoDatas;
  bool setMapData = false;

  // type is "map", "map2" or "mapData". A saved level (nothing chosen since
  // launch) without a file opens a level that exists, with a log line, and
  // becomes the chosen level. Throws eng::Error when the file cannot
  // be read (naming the path) or the level table is malformed (naming the line);
  // _infoDatas then keeps the lines of the last file that did load.
  void InitInfo(std::string_view type);
  static std::string LoadFile(std::string_view filePath);

  // The level to open for level n of a kind ("map", "map2"): n when its file is
  // there, else the nearest of the mode's levels 1, 2, ... that ship.
  static int LevelThatExists(std::string_view type, int level);
  static constexpr int kMaxLevels = 100000;
  // The path of a kind for level n.
  static std::string PathFor(std::string_view type, int level);
  // The container rules: carriage returns and double quotes go, then lines.
  static std::vector<std::string> SplitLines(std::string_view text);
  static std::vector<std::string> SplitCells(std::string_view line);
  // The rows of a level table from its lines (line 0 a header); throws
  // eng::Error naming `path`, the line and the cell.
  static std::map<int32_t, InfoData> ParseTable(const std::vector<std::string>& lines, const std::string& path);
  // Takes the lines of a file read elsewhere (a level file given on the command line).
  void UseText(std::string_view text) { _infoDatas = SplitLines(text); }
  // Takes the lines of the level to build: `text` when there is one, else the
  // chosen level's file of `type` (as InitInfo). Returns the name that error
  // messages give the lines: `textSource` or the file's path.
  std::string UseLevel(const std::optional<std::string>& text, const std::string& textSource,
                       std::string_view type);
  // The file whose lines are in _infoDatas, for error messages.
  const std::string& lastPath() const { return lastPath_; }

 private:
  std::string lastPath_;
};
