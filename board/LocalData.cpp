#include "board/LocalData.h"

#include <charconv>
#include <cstdlib>

#include "engine/Assets.h"
#include "engine/compat/FromChars.h"
#include "engine/Error.h"
#include "flow/GameData.h"

LocalData* LocalData::instance = nullptr;

LocalData* LocalData::_Instance() {
  if (!instance) instance = new LocalData();
  return instance;
}

std::string LocalData::LoadFile(std::string_view filePath) { return eng::Assets::LoadFile(filePath); }

std::string LocalData::PathFor(std::string_view type, int level) {
  if (type == "map") return "maps/map" + std::to_string(level) + ".csv";
  if (type == "map2") return "maps2/map" + std::to_string(level) + ".csv";
  if (type == "mapData") return "MapData/MapData.csv";
  throw eng::Error("unknown file kind \"" + std::string(type) + "\"");
}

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
bool ParseInt(const std::string& s, int32_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
  auto r = eng::compat::FromChars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

void LocalData::InitInfo(std::string_view type) {
  if (!setMapData) _InfoData.clear();
  int level = type == "mapData" ? 0 : GameData::GetInstance()->GetNowChooselevel();
  std::string path = PathFor(type, level);
  std::vector<std::string> lines = SplitLines(LoadFile(path));
  _infoDatas = std::move(lines);
  lastPath_ = path;
  if (type != "mapData" || setMapData) return;

  // Parse into a fresh table so that an error leaves no half-read rows behind.
  std::map<int32_t, InfoData> table;
  for (size_t i = 1; i < _infoDatas.size(); ++i) {
    if (_infoDatas[i].empty()) continue;
    std::vector<std::string> cells = SplitCells(_infoDatas[i]);
    std::string where = path + " line " + std::to_string(i + 1);
    if (cells.size() < 8)
      throw eng::Error(where + ": " + std::to_string(cells.size()) + " cells, 8 needed");
    InfoData d;
    if (!ParseInt(cells[0], d.Map)) throw eng::Error(where + " cell 1: \"" + cells[0] + "\" is not a whole number");
    float* fields[] = {&d.MonsterTime, &d.WDistance, &d.MoveSpeed, &d.SkillTime,
                       &d.SnowTime,    &d.FlashTime, &d.MaxMonster};
    for (int k = 0; k < 7; ++k)
      if (!ParseFloat(cells[k + 1], *fields[k]))
        throw eng::Error(where + " cell " + std::to_string(k + 2) + ": \"" + cells[k + 1] + "\" is not a number");
    if (table.count(d.Map)) throw eng::Error(where + ": level " + std::to_string(d.Map) + " is already listed");
    table[d.Map] = d;
  }
  _InfoData = std::move(table);
  setMapData = true;
}
