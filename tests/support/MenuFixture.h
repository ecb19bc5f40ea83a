// The real play scene driven through its menus: presses land at the centre
// of interface elements found by their path of object names, through the
// real pointer path, as a player's finger would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/setup/PlaySession.h"
#include "app/setup/UiPaths.h"
#include "engine/GameObject.h"

class ChooseLevel;
class CanvasUI;

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The play scene on `levelText` (any level number builds it), or on the
  // shipped files when none is given, with play open.
  // With `cards`, the first-play cards show as for a player.
  void Start(std::optional<std::string> levelText, int screenWidth = 1080, int screenHeight = 1920,
             bool cards = false);
  // The stand-in video network with this outcome ("reward", "closed", ...),
  // answering at once; before Start.
  void UseVideoOutcome(const std::string& outcome);

  setup::PlaySession& session() { return *session_; }
  eng::Scene& scene() { return session_->scene(); }
  // A press and a release at the element's centre, then one frame. Fails the
  // test when no shown element has that path.
  void Click(const std::string& path);
  bool Shown(const std::string& path) { return setup::FindUi(scene(), path).has_value(); }
  std::optional<setup::UiEntry> Ui(const std::string& path) { return setup::FindUi(scene(), path); }
  eng::GameObject* Find(const std::string& name) { return scene().Find(name); }
  ChooseLevel& chooser();
  CanvasUI& canvasUI();
  // Frames (with the video network's answers on time) for `seconds` of game time.
  void Run(float seconds);

 private:
  std::unique_ptr<setup::PlaySession> session_;
};
