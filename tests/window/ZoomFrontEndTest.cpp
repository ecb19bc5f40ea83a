// Zoom and a tap on the zoomed board through the front end's own event path:
// the wheel and the pointer as the window hands them over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/platform/FrontEnd.h"
#include "app/platform/headless/HeadlessWindow.h"
#include "app/platform/headless/RecordingAudioOutput.h"
#include "app/platform/headless/RecordingRenderer.h"
#include "app/setup/PlayScene.h"
#include "board/SlidingCal.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "scene/BoardView.h"
#include "support/LevelText.h"

namespace {

using namespace arrowcubes::platform;

// 21 x 21, row 9 full of single cubes, up and down in turn.
std::string Row9() {
  std::vector<testlevels::Cell> cells;
  // Even columns hold "2" and odd ones "4". No cube has another in its column, so a tapped one can
  // leave without meeting a neighbour.
  for (int c = 0; c < 21; ++c) cells.push_back({9, c, c % 2 ? "4" : "2"});
  return testlevels::Level(21, 21, cells);
}

struct Game {
  HeadlessWindow window;
  RecordingRenderer renderer;
  RecordingAudioOutput audio;
  std::unique_ptr<eng::Scene> scene;
  // Declared last, so it is destroyed before the window, renderer, audio and scene it was built
  // on.
  std::unique_ptr<FrontEnd> front;

  Game(int w, int h) : window(w, h) {
    // The game data and the store outlive a single test, so both are cleared before the scene is
    // built.
    GameData::GetInstance()->Reset();
    eng::Store::Instance().DeleteAll();
    setup::PlaySceneOptions o;
    o.levelText = Row9();
    o.screenWidth = w;
    o.screenHeight = h;
    scene = setup::BuildPlayScene(o);
    front = std::make_unique<FrontEnd>(window, renderer, audio, *scene);
    Frames(150);  // play opens
  }
  ~Game() { GameData::GetInstance()->Reset(); }
  void Frames(int n) {
    // A failed ASSERT returns from Frames only, and the calling test carries on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(front->RunFrame());
  }
  // Columns run along x and rows along negative z. The answer holds for the camera as it stands
  // now, so ask again after a zoom or a drag.
  eng::Vec2 Cell(int row, int col) {
    eng::Vec3 p = eng::Camera::Main(*scene)->WorldToScreenPoint({static_cast<float>(col), 0.5f, -static_cast<float>(row)});
    return {p.x, p.y};
  }
  // Only queues the event; nothing reacts until Frames runs.
  void Send(WindowEvent::Kind kind, eng::Vec2 at, float amount = 0) {
    WindowEvent e;
    e.kind = kind;
    e.position = at;
    e.amount = amount;
    window.Queue(e);
  }
  BoardView& view() { return *eng::Camera::Main(*scene)->gameObject()->GetComponent<BoardView>(); }
};

TEST(ZoomFrontEnd, TheWheelZoomsAndATapLandsOnTheCellUnderIt) {
  Game g(360, 740);
  g.Send(WindowEvent::Kind::Wheel, g.Cell(9, 10), 8);
  g.Frames(2);
  ASSERT_GT(g.view().zoom(), 2.5f);
  // Worked out after the zoom, which has shifted this cell on screen because the wheel turned over
  // column 10.
  const eng::Vec2 at = g.Cell(9, 12);
  g.Send(WindowEvent::Kind::PointerDown, at);
  g.Send(WindowEvent::Kind::PointerUp, at);
  g.Frames(90);
  SlidingCal* board = SlidingCal::GetInstance();
  EXPECT_EQ(board->maptype[9][12], 0);
  // The neighbours must still be there: a tap landing one column off would have cleared one of
  // them instead.
  EXPECT_NE(board->maptype[9][11], 0);
  EXPECT_NE(board->maptype[9][13], 0);
}

TEST(ZoomFrontEnd, ADragOnTheZoomedBoardMovesItAndTapsNothing) {
  Game g(360, 740);
  g.Send(WindowEvent::Kind::Wheel, g.Cell(9, 10), 8);
  g.Frames(2);
  // Read after the zoom has been applied, so that the comparison at the end measures the drag
  // alone.
  const float x = eng::Camera::Main(*g.scene)->gameObject()->position().x;
  const eng::Vec2 from = g.Cell(9, 10);
  g.Send(WindowEvent::Kind::PointerDown, from);
  g.Send(WindowEvent::Kind::PointerMove, {from.x + 30, from.y});
  g.Send(WindowEvent::Kind::PointerMove, {from.x + 60, from.y});
  g.Send(WindowEvent::Kind::PointerUp, {from.x + 60, from.y});
  g.Frames(60);
  // The drag began on this cube, so it would be gone had the press and release counted as a tap.
  EXPECT_NE(SlidingCal::GetInstance()->maptype[9][10], 0);
  // Dragging 60 pixels to the right moves the camera left, so the board follows the pointer.
  EXPECT_LT(eng::Camera::Main(*g.scene)->gameObject()->position().x, x);
}

}  // namespace
