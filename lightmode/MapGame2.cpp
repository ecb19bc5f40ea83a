/*
 * Builds a light-mode board from level text. initGrounds fetches the lines through LocalData,
 * ReadCells turns them into a list of occupied cells, and only then are the rules resized and the
 * cubes created. Each cube made by CreateCube is handed to LightRule together with its code, so
 * the grid and the scene describe the same board. The gamestart flag goes up last.
 */
#include "lightmode/MapGame2.h"

#include <string_view>
#include <vector>

#include "board/LevelReader.h"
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

// Reads the whole file before anything is built, so that a bad cell leaves
// nothing half made.
std::vector<Placed> ReadCells(const std::vector<std::string>& lines, const std::string& source, int& rows,
                              int& cols) {
  levelfile::LightShape(lines, source, rows, cols);
  std::vector<Placed> placed;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = LocalData::SplitCells(lines[i]);
    for (size_t c = 1; c < cells.size(); ++c) {
      const int code = levelfile::LightCell(cells[c], cols, cells.size(), source, i, c);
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
  // Must come before the loop below: SetMap empties the grid and would wipe cubes already entered.
  rules->SetMap(rows, cols);
  for (const Placed& p : placed) {
    // Columns run along +x and rows along -z: with both cell sizes at 1, row 2, column 3 stands at
    // (3, 0, -2).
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
  // A local position, so the cube's place is counted from its parent and follows it.
  go->SetLocalPosition(localPosition);
  return go;
}
