/*
 * Turns a level's text into the board's objects, frames the camera over them, walls the board in
 * and replays stored taps. The build reads the level lines through LocalData, hands each cell to
 * the SlidingCal singleton as it is made, and starts the drop once the camera and the walls are in
 * place. Opening play is a separate step: SetStart sets a delayed call that raises the game's
 * start flag and, for level numbers above 1000, starts the tap clock. From then on each Update
 * advances that clock, and due taps go to the board's CubeDrop.
 */
#include "scene/MapScripts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "board/LevelReader.h"
#include "board/LocalData.h"
#include "board/RuleTimes.h"
#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/Error.h"
#include "engine/Escape.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/WholeNumber.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/WallMove.h"
#include "scene/BoardView.h"

namespace {

// Names the unset field in the error, so that a reference missing from the scene stops the build
// with a message and not at a null pointer. The result is not null.
eng::GameObject* Need(const eng::ObjRef& ref, const char* field) {
  if (!ref) throw eng::Error(std::string("MapScripts: ") + field + " is not set");
  return ref.get();
}

}  // namespace

void MapScripts::initGrounds() {
  for (size_t i = 0; i < camlight.size(); ++i)
    if (camlight[i]) camlight[i]->SetActive(i < 2);

  LocalData* data = LocalData::_Instance();
  const std::string source = data->UseLevel(levelText, levelSource, "map");
  // A copy: the lines must not change under the build.
  const std::vector<std::string> lines = data->_infoDatas;
  int rows = 0, cols = 0;
  levelfile::ArrowShape(lines, source, rows, cols);
  // The two names run crosswise: column holds the number of rows and line, set below, the number
  // of columns. FrameCamera and Reframe read them that way.
  column = static_cast<float>(rows);

  eng::GameObject* ground = Need(grounds, "grounds");
  eng::Scene* sc = scene();
  SlidingCal* board = SlidingCal::GetInstance();
  board->GetWallmovegroup(sc->Instantiate(*Need(wallmovegroup, "wallmovegroup"), ground, {0, 0, 0}));

  // Pieces stand at height 0 and the ground cubes lie half of the two heights together below them:
  // with both cubes 1 high, y0 is -1.
  const float y0 = -(Need(leftcube, "leftcube")->localScale().y + Need(wallcube, "wallcube")->localScale().y) * 0.5f;
  for (int r = 1; r < static_cast<int>(lines.size()); ++r) {
    const std::vector<std::string> cells = LocalData::SplitCells(lines[r]);
    if (r == 1) {
      line = static_cast<float>(cols);
      // The map gets its size before the first SetMapType, and before the test for short lines, so
      // that a first line without cells still sizes it.
      board->SetMap(rows, cols, gameObject());
    }
    // Nothing follows the first cell here. The line still counts as a row, because row comes from
    // r.
    if (cells.size() < 2) continue;
    const int row = r - 1;
    for (size_t i = 1; i < cells.size(); ++i) {
      const int col = static_cast<int>(i) - 1;
      const int code = levelfile::ArrowCell(cells[i], cols, cells.size(), source, static_cast<size_t>(r), i);
      eng::GameObject* tmpl = nullptr;
      switch (code) {
        case 1: tmpl = Need(leftcube, "leftcube"); break;
        case 2: tmpl = Need(upcube, "upcube"); break;
        case 3: tmpl = Need(rightcube, "rightcube"); break;
        case 4: tmpl = Need(downcube, "downcube"); break;
        case 5: tmpl = Need(wallcube, "wallcube"); break;
        case 6:
        case 7:
        case 8:
        case 9: tmpl = Need(movewallcube, "movewallcube"); break;
        case 11: tmpl = Need(bomb, "bomb"); break;
        // Other codes put no piece on the cell; it still gets its ground cube, and the board
        // stores the code with a null piece.
        default: break;
      }

      const float x = widht * static_cast<float>(col);
      // Rows run toward negative z: with widht and height 1, row 2, column 3 stands at x 3, z -2.
      const float z = -height * static_cast<float>(row);
      createSceneObject(Need(groundcube, "groundcube"), {x, y0, z}, ground, row, col, 0);
      eng::GameObject* piece = tmpl ? createSceneObject(tmpl, {x, 0, z}, ground, row, col, code) : nullptr;
      board->SetMapType(row, col, code, piece);
    }
  }

  // Comes after the loop, when the cells have been stored with their pieces. StartDrop stays last,
  // behind the camera and the border walls.
  board->StartSetCubeGroup();
  FrameCamera();
  BuildBorders(rows, cols);
  board->StartDrop();
}

// Copies the template and tells the copy its cell. The gotype picks which component must be there:
// 1 to 4 CubeClick, 5 to 9 WallMove, 11 Bomb; a template without it throws. Ground and border
// cubes pass 0 and need none.
eng::GameObject* MapScripts::createSceneObject(eng::GameObject* tmpl, eng::Vec3 localPosition,
                                               eng::GameObject* parent, int row, int col, int gotype) {
  eng::GameObject* go = scene()->Instantiate(*tmpl, parent, localPosition);
  auto need = [&](auto* c, const char* what) {
    if (!c) throw eng::Error("template \"" + tmpl->name + "\" carries no " + what);
    return c;
  };
  if (gotype >= 1 && gotype <= 4) need(go->GetComponent<CubeClick>(), "CubeClick")->SetSize(row, col);
  // Row -1 marks a border cube: it is made from the same template as the board's walls but must
  // not act as one of them.
  if (row == -1)
    if (auto* wm = go->GetComponent<WallMove>()) go->RemoveComponent(wm);
  if (gotype >= 5 && gotype <= 9) {
    WallMove* wm = need(go->GetComponent<WallMove>(), "WallMove");
    wm->SetMoveTag(gotype);
    wm->SetSize(row, col);
  } else if (gotype == 11) {
    need(go->GetComponent<Bomb>(), "Bomb")->SetSize(row, col);
  }
  return go;
}

// Reads the wall template unchecked: initGrounds has passed it through Need by then, and Reframe
// tests it first.
void MapScripts::FrameCamera() {
  if (!camera) return;
  const int w = scene()->screenWidth();
  const int h = scene()->screenHeight();
  const float a = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : 0.0f;
  const float wallh = wallcube->localScale().y;
  const float R = column;
  const float C = line;
  float s = R + 6;
  // The larger of two needs wins, the rows' or the columns' scaled by the screen's height over
  // width. For 8 x 8 cells on a screen twice as high as wide, s starts at 14; 14 / 9.5 is below 2,
  // so s becomes 19.
  if (s / (C + 1.5f) < a) s = a * (C + 1.5f);
  const float x = C * 0.5f - 0.5f;
  const float y = s / 1.4164498f + wallh * 0.5f;
  const float z = (s - R) / 3 * 1.7f - s + (y - wallh * 0.5f) * 0.57735026f + 1;
  camera->SetPosition({x, y, z});
  // On a wide screen the rule above lets the level label cover the top rows;
  // then the board is fitted between the label and the controls instead.
  if (auto* view = camera->GetComponent<BoardView>()) {
    const auto* cam = camera->GetComponent<eng::Camera>();
    const float fov = cam ? cam->fieldOfView : 60;
    const int rows = static_cast<int>(R), cols = static_cast<int>(C);
    if (!BoardView::ShowsClear({x, y, z}, rows, cols, w, h, fov))
      camera->SetPosition(BoardView::FitPosition(rows, cols, w, h, fov));
    // Must follow the last SetPosition, since the view takes the camera's place at this moment as
    // zoom 1.
    view->Framed();
  }
}

// Surrounds the board with walls 8 cubes deep. The left and top blocks are built cube by cube, and
// the right and bottom ones are shifted copies, so each copy is made only after its block is full.
void MapScripts::BuildBorders(int rows, int cols) {
  eng::Scene* sc = scene();
  eng::GameObject* left = Need(leftWall, "leftWall");
  eng::GameObject* top = Need(topWall, "topWall");
  eng::GameObject* wall = wallcube.get();

  for (int i = 0; i < rows; ++i)
    for (int m = -1; m >= -8; --m)
      createSceneObject(wall, {widht * static_cast<float>(m), 0, -height * static_cast<float>(i)}, left, -1, -1, 0);
  eng::GameObject* right = sc->Instantiate(*left, left->parent());
  right->name = "RightWall";
  // With 8 columns and widht 1 the shift is 16: the cubes at x -8 to -1 land at 8 to 15, just past
  // the last column, 7.
  right->SetPosition(right->position() + eng::Vec3{static_cast<float>(cols + 8) * widht, 0, 0});

  for (int i = 0; i < 8; ++i)
    for (int t = 0; t < cols + 16; ++t)
      createSceneObject(wall, {static_cast<float>(t) * widht - 8, 0, -height * static_cast<float>(i) + 8}, top, -1,
                        -1, 0);
  eng::GameObject* bottom = sc->Instantiate(*top, top->parent());
  bottom->name = "BottomWall";
  bottom->SetPosition(bottom->position() + eng::Vec3{0, 0, -static_cast<float>(rows + 8) * height});
}

// ---------------------------------------------------------------- start of play and scripted taps

void MapScripts::SetStart() {
  isai = false;
  // A build that follows another within the wait keeps only its own opening.
  CancelInvoke("setstartsign");
  Invoke("setstartsign", ruletimes::kPlayOpens);
}

// Reached by name through Invocables, so the string in SetStart and the key in that table must
// stay the same.
void MapScripts::setstartsign() {
  GameData::GetInstance()->gamestart = true;
  SlidingCal::GetInstance()->isplayaction = false;
  if (PlayerData::GetInstance()->GetLevelInfo(1) > 1000) resetai();
}

void MapScripts::resetai() {
  aitime = 0;
  nowactionnum = 0;
  GetAIaction();
  isai = true;
}

std::optional<std::vector<std::array<float, 3>>> MapScripts::ScriptFor(int level) {
  using Taps = std::vector<std::array<float, 3>>;
  switch (level) {
    case 1001: return Taps{{1, 1, 1}, {2.3f, 2, 5}, {3.6f, 6, 4}, {4.9f, 2, 1}};
    case 1002:
      return Taps{{1, 4, 4}, {2, 4, 4},    {3, 9, 3}, {3.5f, 6, 3},   {4, 3, 3},
                  {5, 9, 5}, {5.5f, 6, 5}, {6, 3, 5}, {7.3f, 7, 4}};
    case 1003:
      return Taps{{1, 3, 3}, {2, 6, 6}, {3, 1, 1}, {4, 1, 8}, {5, 8, 8},
                  {6, 8, 1}, {7, 4, 4}, {7, 4, 5}, {7, 5, 4}, {7, 5, 5}};
    default: return std::nullopt;
  }
}

// A level number without built-in taps leaves aswriteaction as it is.
void MapScripts::GetAIaction() {
  if (auto taps = ScriptFor(PlayerData::GetInstance()->GetLevelInfo(1))) aswriteaction = std::move(taps);
}

// Plays at most one tap a call, so the four taps that level 1003 has at time 7 fall on four
// successive updates.
void MapScripts::AutoAction(float time) {
  aitime += time;
  if (!aswriteaction || nowactionnum < 0 || nowactionnum >= static_cast<int>(aswriteaction->size())) return;
  const std::array<float, 3>& tap = (*aswriteaction)[nowactionnum];
  if (!(tap[0] < aitime)) return;
  const int row = static_cast<int>(std::lround(tap[1]));
  const int col = static_cast<int>(std::lround(tap[2]));
  // Moves on before the cell is checked: a tap that finds no arrow cube is logged and passed over,
  // not tried again. The log thus counts taps from 1.
  ++nowactionnum;

  SlidingCal* board = SlidingCal::GetInstance();
  // InBoard guards both lookups, as a tap's row and column may lie outside the arrays of the board
  // now loaded.
  const int code = board->InBoard(row, col) ? board->maptype[row][col] : 0;
  const eng::GameObject* piece = board->InBoard(row, col) ? board->mapgo[row][col].get() : nullptr;
  if (code < 1 || code > 4 || !piece || piece->isDestroyed()) {
    eng::Log::Write("scripted tap " + std::to_string(nowactionnum) + " on cell (" + std::to_string(row) + ", " +
                    std::to_string(col) + ") skipped: no arrow cube there (code " + std::to_string(code) + ")");
    return;
  }
  board->CubeDrop(row, col);
}

void MapScripts::Update(float dt) {
  if (isai) AutoAction(dt);
}

const eng::Component::InvokeTable& MapScripts::Invocables() const {
  static const InvokeTable t = {{"setstartsign", Method<MapScripts, &MapScripts::setstartsign>}};
  return t;
}
