// Builds an arrow-mode level from its file, frames the camera, opens play after
// the opening drop and runs the scripted taps of the saved levels 1001-1003.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class MapScripts : public eng::ComponentT<MapScripts> {
 public:
  // The longest board, in rows and in columns.
  static constexpr int kMaxBoardLength = 21;

  eng::ObjRef grounds, topWall, leftWall, camera;
  eng::ObjRef leftcube, upcube, rightcube, downcube, wallcube, movewallcube, bomb, groundcube, wallmovegroup;
  std::array<eng::ObjRef, 4> camlight;
  float widht = 1;
  float height = 1;
  float column = 0;
  float line = 0;

  // Scripted play.
  std::optional<std::vector<std::array<float, 3>>> aswriteaction;
  float aitime = 0;
  int nowactionnum = 0;
  bool isai = false;

  // A level handed in from outside (a file named on the command line): when
  // set, every build reads these lines instead of the shipped file, and error
  // messages name `levelSource`.
  std::optional<std::string> levelText;
  std::string levelSource = "level text";

  // Throws eng::Error naming the file, line and cell of the first bad cell; what
  // was made up to there stays.
  void initGrounds();
  eng::GameObject* createSceneObject(eng::GameObject* tmpl, eng::Vec3 localPosition, eng::GameObject* parent,
                                     int row, int col, int gotype);
  void SetStart();
  void setstartsign();
  void resetai();
  void GetAIaction();
  void AutoAction(float time);

  void Update(float dt) override;
  const InvokeTable& Invocables() const override;

  // The built-in taps of a saved level number (time, row, column); none for
  // numbers other than 1001-1003.
  static std::optional<std::vector<std::array<float, 3>>> ScriptFor(int level);

  // The camera framed again for the screen's size now (a window that was resized).
  void Reframe() {
    if (line > 0 && column > 0 && wallcube) FrameCamera();
  }

 private:
  void FrameCamera();
  void BuildBorders(int rows, int cols);
};
