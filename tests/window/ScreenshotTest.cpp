// The game's own screenshot of a small level, looked at where the camera
// projects known pieces: the same scene is built here, headless, to know
// where they are and how they look.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/platform/Image.h"
#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"

namespace {

namespace fs = std::filesystem;
using arrowcubes::platform::Image;

constexpr int kW = 360, kH = 640;

// Every way of arrow in the top row; a wall, a bomb and two more cubes below.
constexpr const char* kLevel =
    "level\n"
    "r0,3,2,4,1\n"
    "r1,0,5,0,0\n"
    "r2,0,0,11,0\n"
    "r3,2,0,0,4";

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/arrowcubes-shot-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ / "level.csv") << kLevel;
    std::string cmd = std::string(ARROWCUBES_EXE) + " --screenshot " + (dir_ / "shot.png").string() +
                      " --level-file " + (dir_ / "level.csv").string() + " --screen " + std::to_string(kW) + "x" +
                      std::to_string(kH) + " --store " + (dir_ / "store.txt").string() + " 2> " +
                      (dir_ / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::string err = eng::Assets::ReadTextFile(dir_ / "err.txt");
    if (WEXITSTATUS(status) == 1 && (err.find("cannot start the video") != std::string::npos ||
                                     err.find("OpenGL ES") != std::string::npos))
      GTEST_SKIP() << "no offscreen drawing here: " << err;
    ASSERT_EQ(WEXITSTATUS(status), 0) << err;
    std::string why;
    shot_ = Image::ReadPng(dir_ / "shot.png", &why);
    ASSERT_EQ(shot_.width, kW) << why;
    ASSERT_EQ(shot_.height, kH);

    // The same level, built and dropped as the screenshot had it.
    GameData::GetInstance()->Reset();
    setup::PlaySceneOptions o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    o.levelText = kLevel;
    session_ = std::make_unique<setup::PlaySession>(o);
    ASSERT_TRUE(session_->RunUntilPlayOpens());
    cam_ = eng::Camera::Main(session_->scene());
    ASSERT_NE(cam_, nullptr);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // The picture's pixel where a world point is drawn (rows from the top).
  std::array<uint8_t, 4> PixelAt(eng::Vec3 world) const {
    eng::Vec3 p = cam_->WorldToScreenPoint(world);
    return shot_.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
  }
  eng::Vec2 Screen(eng::Vec3 world) const {
    eng::Vec3 p = cam_->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  static eng::Vec3 TopOf(int row, int col) { return {static_cast<float>(col), 0.5f, -static_cast<float>(row)}; }

  fs::path dir_;
  Image shot_;
  std::unique_ptr<setup::PlaySession> session_;
  eng::Camera* cam_ = nullptr;
};

// Hue without brightness: the lights darken a face, they do not change its colour.
std::array<float, 3> Chroma(float r, float g, float b) {
  float s = r + g + b + 1e-6f;
  return {r / s, g / s, b / s};
}
float ChromaDistance(std::array<float, 3> a, std::array<float, 3> b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST_F(Screenshot, TheTopRowIsAtTheTopAndTheWholeBoardInView) {
  SlidingCal* board = SlidingCal::GetInstance();
  ASSERT_EQ(board->maxrow, 4);
  ASSERT_EQ(board->maxcol, 4);
  for (int c = 0; c < 4; ++c) {
    eng::Vec2 top = Screen(TopOf(0, c)), bottom = Screen(TopOf(3, c));
    EXPECT_GT(top.y, bottom.y + 3 * 20) << "column " << c;
    EXPECT_GT(top.y, kH * 0.5f) << "column " << c;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      eng::Vec2 p = Screen(TopOf(r, c));
      EXPECT_TRUE(p.x > 0 && p.x < kW && p.y > 0 && p.y < kH) << r << "," << c;
    }
}

TEST_F(Screenshot, EachArrowCubeShowsItsOwnColourAndItsWay) {
  SlidingCal* board = SlidingCal::GetInstance();
  std::map<int, std::array<float, 3>> colourOf;  // by cell code 1-4
  struct Cube {
    int row, col, code;
    const eng::MeshRenderer* look;
  };
  std::vector<Cube> cubes;
  for (int r = 0; r < board->maxrow; ++r)
    for (int c = 0; c < board->maxcol; ++c) {
      int code = board->maptype[r][c];
      if (code < 1 || code > 4) continue;
      eng::GameObject* piece = board->mapgo[r][c];
      ASSERT_NE(piece, nullptr) << r << "," << c;
      std::vector<eng::MeshRenderer*> looks;
      piece->GetComponentsInChildren(looks);
      ASSERT_FALSE(looks.empty());
      const eng::Color& k = looks[0]->material.color;
      colourOf[code] = Chroma(k.r, k.g, k.b);
      cubes.push_back({r, c, code, looks[0]});
    }
  ASSERT_EQ(colourOf.size(), 4u);
  ASSERT_EQ(cubes.size(), 6u);

  for (const Cube& cube : cubes) {
    // A corner of the top face, clear of the arrow: the cube's colour, nearer
    // to its own than to any other way's.
    eng::Vec3 top = TopOf(cube.row, cube.col);
    auto px = PixelAt(top + eng::Vec3{-0.33f, 0, 0.33f});
    auto seen = Chroma(px[0], px[1], px[2]);
    int nearest = 0;
    for (auto& [code, chroma] : colourOf)
      if (nearest == 0 || ChromaDistance(seen, chroma) < ChromaDistance(seen, colourOf[nearest])) nearest = code;
    EXPECT_EQ(nearest, cube.code) << "cube at " << cube.row << "," << cube.col;

    // Under the arrow's head, beside its shaft: white; the mirrored point behind
    // the middle is the cube's colour. Forward and side come from the decal's turn.
    float a = cube.look->material.decalRotation * 3.14159265f / 180;
    eng::Vec3 fwd{std::sin(a), 0, std::cos(a)}, side{std::cos(a), 0, -std::sin(a)};
    eng::Vec3 head = fwd * 0.12f + side * 0.14f;
    auto h = PixelAt(top + head), m = PixelAt(top - head);
    EXPECT_TRUE(h[0] > 170 && h[1] > 170 && h[2] > 170) << "head of the arrow at " << cube.row << "," << cube.col;
    EXPECT_FALSE(m[0] > 170 && m[1] > 170 && m[2] > 170) << "tail side at " << cube.row << "," << cube.col;
  }
}

TEST_F(Screenshot, TheLevelLabelIsWritten) {
  GameManage* game = setup::FindGameManage(session_->scene());
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->levelText.get(), nullptr);
  eng::Rect r = eng::ScreenRect(*game->levelText);
  ASSERT_GT(r.w, 10);
  ASSERT_GT(r.h, 10);
  // Text strokes: pixels well brighter than the area's darkest, and not all of them.
  int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(kW, static_cast<int>(r.x + r.w));
  int y0 = std::max(0, kH - static_cast<int>(r.y + r.h)), y1 = std::min(kH, kH - static_cast<int>(r.y));
  int darkest = 255 * 3;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      auto p = shot_.At(x, y);
      darkest = std::min(darkest, p[0] + p[1] + p[2]);
    }
  int strokes = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      auto p = shot_.At(x, y);
      strokes += p[0] + p[1] + p[2] > darkest + 90;
    }
  EXPECT_GT(strokes, 40);
  EXPECT_LT(strokes, all / 2);
}

}  // namespace
