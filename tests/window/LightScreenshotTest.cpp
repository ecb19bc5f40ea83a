// The game's own picture of a light-mode level: every camp drawn apart from
// the others and from the backdrop, and a removed cube gone from its cell.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/platform/Image.h"
#include "app/setup/PlaySession.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "flow/GameData.h"

namespace {

namespace fs = std::filesystem;
using arrowcubes::platform::Image;

constexpr int kW = 360, kH = 640;
// One cube of each camp, and a lit cube below the dark one.
constexpr const char* kLevel = "level\nr0,1,2,3,4,5\nr1,2,0,0,0,0";

class LightScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/arrowcubes-light-shot-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ / "level.csv") << kLevel;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    GameData::GetInstance()->Reset();
  }

  // The picture after `extra` options; false (and a skip) where nothing can draw offscreen.
  bool Shoot(const std::string& extra) {
    std::string cmd = std::string(ARROWCUBES_EXE) + " --screenshot " + (dir_ / "shot.png").string() +
                      " --mode 2 --level-file " + (dir_ / "level.csv").string() + " --screen " +
                      std::to_string(kW) + "x" + std::to_string(kH) + " --store " +
                      (dir_ / "store.txt").string() + " " + extra + " 2> " + (dir_ / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::string err = eng::Assets::ReadTextFile(dir_ / "err.txt");
    if (WEXITSTATUS(status) == 1 && (err.find("cannot start the video") != std::string::npos ||
                                     err.find("OpenGL ES") != std::string::npos)) {
      skipped_ = err;
      return false;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    std::string why;
    shot_ = Image::ReadPng(dir_ / "shot.png", &why);
    EXPECT_EQ(shot_.width, kW) << why;
    EXPECT_EQ(shot_.height, kH);
    // The same scene headless, to know where the camera puts the cells.
    GameData::GetInstance()->Reset();
    GameData::GetInstance()->nowgamemode = 2;
    setup::PlaySceneOptions o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    o.levelText = kLevel;
    session_ = std::make_unique<setup::PlaySession>(o);
    session_->Step();
    cam_ = eng::Camera::Main(session_->scene());
    return shot_.width == kW && cam_;
  }
  // The mean colour over the middle half of a cell's top face.
  std::array<float, 3> FaceColour(int row, int col) const {
    std::array<float, 3> sum{};
    int n = 0;
    for (float dx = -0.25f; dx <= 0.25f; dx += 0.05f)
      for (float dz = -0.25f; dz <= 0.25f; dz += 0.05f) {
        eng::Vec3 p = cam_->WorldToScreenPoint({col + dx, 0.5f, -row + dz});
        auto px = shot_.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
        for (int k = 0; k < 3; ++k) sum[k] += px[k];
        ++n;
      }
    for (float& v : sum) v /= static_cast<float>(n);
    return sum;
  }
  static float Distance(std::array<float, 3> a, std::array<float, 3> b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  }

  fs::path dir_;
  Image shot_;
  std::string skipped_;
  std::unique_ptr<setup::PlaySession> session_;
  eng::Camera* cam_ = nullptr;
};

TEST_F(LightScreenshot, EveryCampIsDrawnApartFromTheOthersAndTheBackdrop) {
  if (!Shoot("")) GTEST_SKIP() << "no offscreen drawing here: " << skipped_;
  std::array<std::array<float, 3>, 6> look{};
  for (int c = 0; c < 5; ++c) look[c] = FaceColour(0, c);
  look[5] = FaceColour(1, 3);  // an empty cell: the backdrop far below
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      EXPECT_GT(Distance(look[a], look[b]), 30) << "looks " << a << " and " << b;
  // Two cubes of one camp look alike.
  EXPECT_LT(Distance(FaceColour(1, 0), look[1]), 12);
}

TEST_F(LightScreenshot, ARemovedCubeLeavesItsCellAndItsNeighbourLightsUp) {
  if (!Shoot("--tap 1,0@0 --seconds 0.5")) GTEST_SKIP() << "no offscreen drawing here: " << skipped_;
  const auto lit = FaceColour(0, 1);
  // The dark cube above the removed one is lit now.
  EXPECT_LT(Distance(FaceColour(0, 0), lit), 12);
  // Its old cell shows the backdrop: the cube is on its way down.
  EXPECT_LT(Distance(FaceColour(1, 0), FaceColour(1, 3)), 12);
}

}  // namespace
