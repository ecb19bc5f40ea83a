/*
 * Finds, loads and cuts up the game's text files and keeps the lines of the last one taken in a
 * shared instance. InitInfo picks the level from GameData, builds its path, loads it and stores
 * the lines; for the level table it also parses the rows into a map, once. UseLevel puts lines
 * supplied by the caller in place of that load. The splitting and parsing functions are static and
 * touch no shared state.
 */
#include "board/LocalData.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Escape.h"
#include "engine/Log.h"
#include "engine/WholeNumber.h"
#include "engine/compat/FromChars.h"
#include "flow/GameData.h"

LocalData* LocalData::instance = nullptr;

LocalData* LocalData::_Instance() {
  if (!instance) instance = new LocalData();
  return instance;
}

std::string LocalData::LoadFile(std::string_view filePath) {
  return eng::Assets::LoadFile(filePath, eng::Assets::kMaxLevelFileSize);
}

std::string LocalData::PathFor(std::string_view type, int level) {
  if (type == "map") return "maps/map" + std::to_string(level) + ".csv";
  if (type == "map2") return "maps2/map" + std::to_string(level) + ".csv";
  if (type == "mapData") return "MapData/MapData.csv";
  throw eng::Error("unknown file kind \"" + std::string(type) + "\"");
}

std::string LocalData::UseLevel(const std::optional<std::string>& text, const std::string& textSource,
                                std::string_view type) {
  if (text) {
    UseText(*text);
    return textSource;
  }
  // The path is read after InitInfo, which may have switched to another level than the saved one.
  InitInfo(type);
  return lastPath();
}

// The result starts with one empty line, so even an empty text gives one, and a final line feed
// leaves an empty last line. Quotes go before the cells are cut, so a comma inside quotes still
// separates cells.
std::vector<std::string> LocalData::SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r' || c == '"') continue;
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

std::vector<std::string> LocalData::SplitCells(std::string_view line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == ',')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

namespace {
using eng::Quoted;

// The whole text must be used up: "1.5x" fails because parsing stops before the end.
bool ParseFloat(const std::string& s, float& out) {
  auto r = eng::compat::FromChars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

int LocalData::LevelThatExists(std::string_view type, int level) {
  if (eng::Assets::Exists(PathFor(type, level))) return level;
  // The mode's levels run from 1 without a gap.
  int last = 0;
  while (last < kMaxLevels && eng::Assets::Exists(PathFor(type, last + 1))) ++last;
  if (last == 0) return level;  // nothing to open: the load names the missing file
  // With levels 1 to 3 present, 37 gives 3, and 0 or -5 gives 1.
  return level < 1 ? 1 : std::min(level, last);
}

void LocalData::InitInfo(std::string_view type) {
  if (!setMapData) _InfoData.clear();
  int level = 0;
  if (type != "mapData") {
    GameData* state = GameData::GetInstance();
    level = state->GetNowChooselevel();
    // A damaged save (37 for 3, -5) must not leave an empty board on every
    // launch. The saved value stays as it is until the player wins or unlocks.
    if (state->nowchooselevel == 0) {
      const int open = LevelThatExists(type, level);
      if (open != level) {
        eng::Log::Write("saved level " + std::to_string(level) + " of mode " + std::to_string(state->nowgamemode) +
                        " has no file " + PathFor(type, level) + "; level " + std::to_string(open) +
                        " opens instead and the saved progress stays " + std::to_string(level));
        // Storing the substitute makes the choice nonzero, so later calls skip this search and
        // open the same level.
        state->nowchooselevel = open;
        level = open;
      }
    }
  }
  std::string path = PathFor(type, level);
  // Loading into a local first means that a throw leaves _infoDatas and lastPath_ as they were,
  // still matching each other.
  std::vector<std::string> lines = SplitLines(LoadFile(path));
  _infoDatas = std::move(lines);
  lastPath_ = path;
  if (type != "mapData" || setMapData) return;

  _InfoData = ParseTable(_infoDatas, path);
  // Set after ParseTable has returned: a malformed table throws before this, so the next call
  // parses again.
  setMapData = true;
}

std::map<int32_t, InfoData> LocalData::ParseTable(const std::vector<std::string>& lines, const std::string& path) {
  // A fresh table, so that an error leaves no half-read rows behind.
  std::map<int32_t, InfoData> table;
  for (size_t i = 1; i < lines.size(); ++i) {
    // Empty lines are skipped, so a final line feed does no harm here.
    if (lines[i].empty()) continue;
    std::vector<std::string> cells = SplitCells(lines[i]);
    std::string where = path + " line " + std::to_string(i + 1);
    if (cells.size() < 8)
      throw eng::Error(where + ": " + std::to_string(cells.size()) + " cells, 8 needed");
    InfoData d;
    if (!eng::ParseWholeNumber(cells[0], d.Map))
      throw eng::Error(where + " cell 1: " + eng::WholeNumberError(cells[0]));
    float* fields[] = {&d.MonsterTime, &d.WDistance, &d.MoveSpeed, &d.SkillTime,
                       &d.SnowTime,    &d.FlashTime, &d.MaxMonster};
    // The fields follow the column order after the level number: k 0 reads cells[1], which the
    // message counts as cell 2. Cells beyond the eighth are not read.
    for (int k = 0; k < 7; ++k)
      if (!ParseFloat(cells[k + 1], *fields[k]))
        throw eng::Error(where + " cell " + std::to_string(k + 2) + ": " + Quoted(cells[k + 1]) + " is not a number");
    if (table.count(d.Map)) throw eng::Error(where + ": level " + std::to_string(d.Map) + " is already listed");
    table[d.Map] = d;
  }
  return table;
}
