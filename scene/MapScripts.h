// Builds an arrow-mode level from its file, frames the camera, opens play after
// the opening drop and runs the scripted taps of the saved levels 1001-1003.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class MapScripts : public eng::ComponentT<MapScripts> {
 public:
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
};
