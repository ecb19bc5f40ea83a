// Plays a level written inline in the real play scene, through the real input
// path: taps go from the screen point of a cell through the camera and the
// pieces' own ray casts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/GameObject.h"

class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds `levelText` and runs frames until play opens.
  void Start(const std::string& levelText, int screenWidth = 1080, int screenHeight = 1920);

  setup::PlaySession& session() { return *session_; }
  eng::Scene& scene() { return session_->scene(); }
  SlidingCal& board() { return *SlidingCal::GetInstance(); }
  eng::GameObject* PieceAt(int row, int col) { return board().mapgo[row][col].get(); }
  // Member lists of every group object that still has cubes, in scene order.
  std::vector<std::vector<int>> Groups();
  double Seconds() { return scene().time(); }

 private:
  std::unique_ptr<setup::PlaySession> session_;
};
