// Plays a light-mode level written inline in the real play scene: taps go from
// the screen point of a cell through the camera and every cube's own ray cast.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/setup/PlaySession.h"
#include "engine/GameObject.h"
#include "lightmode/CubeChange.h"
#include "lightmode/LightRule.h"

class LightFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds `levelText` as a light-mode level (first frame) without checking it.
  void Build(const std::string& levelText, int screenWidth = 1080, int screenHeight = 1920,
             float dt = 1.0f / 60);
  // Builds it and expects play to open without an error.
  void Start(const std::string& levelText, int screenWidth = 1080, int screenHeight = 1920,
             float dt = 1.0f / 60);

  setup::PlaySession& session() { return *session_; }
  eng::Scene& scene() { return session_->scene(); }
  GameManage& game() { return *session_->game(); }
  LightRule& rules() { return *LightRule::GetInstance(); }
  eng::GameObject* CubeAt(int row, int col) { return rules().maptr[row][col].get(); }
  CubeChange* CampAt(int row, int col) {
    eng::GameObject* o = CubeAt(row, col);
    return o ? o->GetComponent<CubeChange>() : nullptr;
  }
  eng::GameObject* grounds();
  // The camp cubes under "Grounds" that are not on their way out.
  std::vector<CubeChange*> LiveCubes();
  // Taps a cell through the input path and runs until the board rests.
  void Tap(int row, int col);

 private:
  std::unique_ptr<setup::PlaySession> session_;
};
