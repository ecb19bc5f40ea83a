#include "lightmode/MapGame2.h"

#include <string_view>
#include <vector>

#include "board/LocalData.h"
#include "engine/Error.h"
#include "engine/Escape.h"
#include "engine/Scene.h"
#include "engine/WholeNumber.h"
#include "flow/GameData.h"
#include "lightmode/CubeChange.h"
#include "lightmode/LightRule.h"

namespace {

struct Placed {
  int row, col, code;
};

using eng::Quoted;

// Lines and cells counted from 1, as a text editor shows them: the header is
// line 1 and the row label is cell 1.
std::string Where(const std::string& source, size_t lineIndex, size_t cellIndex) {
  return source + " line " + std::to_string(lineIndex + 1) + " cell " + std::to_string(cellIndex + 1);
}

// Reads the whole file before anything is built, so that a bad cell leaves
// nothing half made. The text after a ':' belongs to the arrow mode.
std::vector<Placed> ReadCells(const std::vector<std::string>& lines, const std::string& source, int& rows,
                              int& cols) {
  if (lines.size() < 2)
    throw eng::Error(source + ": no row after the header line; a level needs at least one");
  rows = static_cast<int>(lines.size()) - 1;
  cols = static_cast<int>(LocalData::SplitCells(lines[1]).size()) - 1;
  if (cols > MapGame2::kMaxBoardLength)
    throw eng::Error(source + " line 2: " + std::to_string(cols) + " columns; a board has at most " +
                     std::to_string(MapGame2::kMaxBoardLength));
  if (rows > MapGame2::kMaxBoardLength)
    throw eng::Error(source + ": " + std::to_string(rows) + " rows; a board has at most " +
                     std::to_string(MapGame2::kMaxBoardLength));
  std::vector<Placed> placed;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = LocalData::SplitCells(lines[i]);
    if (cells.size() > static_cast<size_t>(cols) + 1)
      throw eng::Error(Where(source, i, cols + 1) + ": the line has " + std::to_string(cells.size()) +
                       " cells, more than the " + std::to_string(cols + 1) + " of line 2 (the first row)");
    for (size_t c = 1; c < cells.size(); ++c) {
      const std::string& t = cells[c];
      const std::string_view first = std::string_view(t).substr(0, t.find(':'));
      int code = 0;
      if (!eng::ParseWholeNumber(first, code))
        throw eng::Error(Where(source, i, c) + ": " + Quoted(t) + " is not a camp code (0 to 5)");
      if (code < 0 || code > 5)
        throw eng::Error(Where(source, i, c) + ": " + Quoted(t) + ": camp " + std::string(first) +
                         " is not 0 to 5");
      if (code != 0) placed.push_back({static_cast<int>(i) - 1, static_cast<int>(c) - 1, code});
    }
  }
  return placed;
}

eng::GameObject* Need(const eng::ObjRef& ref, const char* field) {
  if (!ref) throw eng::Error(std::string("MapGame2: ") + field + " is not set");
  return ref.get();
}

}  // namespace

void MapGame2::initGrounds() {
  LocalData* data = LocalData::_Instance();
  const std::string source = data->UseLevel(levelText, levelSource, "map2");
  const std::vector<std::string> lines = data->_infoDatas;
  LightRule* rules = LightRule::GetInstance();
  int rows = 0, cols = 0;
  std::vector<Placed> placed;
  try {
    placed = ReadCells(lines, source, rows, cols);
  } catch (const eng::Error&) {
    // Whatever the rules held belongs to a board that is gone.
    rules->SetMap(0, 0);
    throw;
  }
  eng::GameObject* parent = Need(grounds, "grounds");
  eng::GameObject* tmpl = Need(wall, "wall");

  for (size_t i = 0; i < camlight.size(); ++i)
    if (camlight[i]) camlight[i]->SetActive(i >= 2);
  if (bgcube) scene()->Instantiate(*bgcube, parent);

  column = static_cast<float>(rows);
  line = static_cast<float>(cols);
  rules->SetMap(rows, cols);
  for (const Placed& p : placed) {
    const eng::Vec3 at{static_cast<float>(p.col) * widht, 0, -static_cast<float>(p.row) * height};
    rules->SetMapType(p.row, p.col, p.code, CreateCube(tmpl, at, parent, p.code, p.row, p.col));
  }
  GameData::GetInstance()->gamestart = true;
}

eng::GameObject* MapGame2::CreateCube(eng::GameObject* tmpl, eng::Vec3 localPosition, eng::GameObject* parent,
                                      int cbtype, int row, int col) {
  eng::GameObject* go = scene()->Instantiate(*tmpl, parent);
  CubeChange* camp = go->GetComponent<CubeChange>();
  if (!camp) throw eng::Error("template \"" + tmpl->name + "\" carries no CubeChange");
  camp->ChangeCamp(cbtype);
  camp->cuberow = row;
  camp->cubecol = col;
  go->SetLocalPosition(localPosition);
  return go;
}
