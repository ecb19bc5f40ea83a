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
#include "app/platform/MeshData.h"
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
  virtual const char* Level() const { return kLevel; }
  void SetUp() override {
    char tmpl[] = "/tmp/arrowcubes-shot-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ / "level.csv") << Level();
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
    o.levelText = Level();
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
      const eng::Color& k = looks[0]->material().color;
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
    float a = cube.look->material().decalRotation * 3.14159265f / 180;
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

// Every kind of piece once, each on a cell of its own: a right cube, a moving
// wall going up, a fixed wall, a bomb, and a left, an up and a down cube.
constexpr const char* kPieceLevel =
    "level\n"
    "r0,3,0,6:2,0,5\n"
    "r1,0,0,0,0,0\n"
    "r2,11,0,1,0,2\n"
    "r3,0,0,0,0,4";

class PieceLook : public Screenshot {
 protected:
  const char* Level() const override { return kPieceLevel; }
  // A point of a cell in world units: x across, z toward the top row, at height y.
  static eng::Vec3 At(int row, int col, float x, float y, float z) {
    return {static_cast<float>(col) + x, y, -static_cast<float>(row) + z};
  }
  static float Bright(std::array<uint8_t, 4> p) { return (p[0] + p[1] + p[2]) / 3.0f; }
  static bool White(std::array<uint8_t, 4> p) { return p[0] > 190 && p[1] > 190 && p[2] > 190; }
  // The cell's piece's own colour, as its template gives it.
  static std::array<float, 3> MaterialChroma(int row, int col) {
    eng::GameObject* piece = SlidingCal::GetInstance()->mapgo[row][col];
    std::vector<eng::MeshRenderer*> looks;
    if (piece) piece->GetComponentsInChildren(looks);
    if (looks.empty()) return {0, 0, 0};
    const eng::Color& k = looks[0]->material().color;
    return Chroma(k.r, k.g, k.b);
  }
  std::array<float, 3> SeenChroma(eng::Vec3 world) const {
    auto p = PixelAt(world);
    return Chroma(p[0], p[1], p[2]);
  }
};

using arrowcubes::platform::MeshData;

// Each kind is told by its shape first: where the renderer puts its faces and
// marks, the picture shows them, and nothing of another kind's.
TEST_F(PieceLook, EachKindOfPieceLooksLikeItsOwnKind) {
  // An arrow cube: a square top of its colour to the corners, the arrow white.
  for (float dx : {-0.4f, 0.4f})
    for (float dz : {-0.4f, 0.4f})
      EXPECT_LT(ChromaDistance(SeenChroma(At(0, 0, dx, 0.5f, dz)), MaterialChroma(0, 0)), 0.06f)
          << "corner " << dx << "," << dz << " of the right cube";
  EXPECT_TRUE(White(PixelAt(At(0, 0, 0.12f, 0.5f, 0.14f)))) << "the right cube's arrow head";

  // A fixed wall: pale stone standing higher than a cube, its top cut by a
  // bevel that catches the light otherwise, its face laid in courses.
  const float top = MeshData::kWallTop;
  auto stone = PixelAt(At(0, 4, 0.25f, top, 0));
  EXPECT_LT(ChromaDistance(Chroma(stone[0], stone[1], stone[2]), MaterialChroma(0, 4)), 0.06f);
  EXPECT_GT(Bright(stone), 150);
  EXPECT_GT(std::fabs(Bright(PixelAt(At(0, 4, 0.43f, top - 0.07f, 0))) - Bright(stone)), 12) << "the bevel";
  EXPECT_LT(Bright(PixelAt(At(0, 4, 0.25f, top, 1.0f / 6))), Bright(stone) * 0.85f) << "a joint between courses";
  // Where a cube's top edge would be seen, the wall's higher bevel is seen instead.
  EXPECT_GT(Screen(At(0, 4, 0.5f, top, 0)).x - Screen(At(0, 4, -0.5f, top, 0)).x,
            1.05f * (Screen(At(0, 0, 0.5f, 0.5f, 0)).x - Screen(At(0, 0, -0.5f, 0.5f, 0)).x));

  // A moving wall going up: white chevrons and rails on a steel block, with
  // steel showing between the chevrons along its way.
  const float plate = 0.505f, body = MeshData::kMoveWallTop;
  EXPECT_TRUE(White(PixelAt(At(0, 2, 0, plate, 0.315f)))) << "the first chevron";
  EXPECT_TRUE(White(PixelAt(At(0, 2, 0, plate, -0.045f)))) << "the second chevron";
  for (float side : {-0.375f, 0.375f}) EXPECT_TRUE(White(PixelAt(At(0, 2, side, plate, 0)))) << "rail " << side;
  auto steel = PixelAt(At(0, 2, 0, body, 0.15f));
  EXPECT_FALSE(White(steel));
  EXPECT_LT(ChromaDistance(Chroma(steel[0], steel[1], steel[2]), MaterialChroma(0, 2)), 0.06f) << "between the chevrons";
  EXPECT_FALSE(White(PixelAt(At(0, 2, 0, body, -0.25f)))) << "no arrow's shaft where a cube has one";

  // A bomb: round, so that the corners of its cell show the floor; an orange
  // ring about a glowing fuse.
  auto floor = PixelAt(At(1, 1, 0, -0.5f, 0));
  for (float dx : {-0.45f, 0.45f})
    for (float dz : {-0.45f, 0.45f}) {
      auto corner = PixelAt(At(2, 0, dx, -0.5f, dz));
      EXPECT_LT(std::fabs(Bright(corner) - Bright(floor)), 14) << "corner " << dx << "," << dz << " of the bomb's cell";
    }
  const float ringY = std::sqrt(0.43f * 0.43f - 0.23f * 0.23f) - 0.06f;
  auto ring = PixelAt(At(2, 0, 0.23f, ringY, 0));
  EXPECT_TRUE(ring[0] > 170 && ring[0] > ring[1] + 40 && ring[1] > ring[2])
      << "the ring is orange: " << int(ring[0]) << " " << int(ring[1]) << " " << int(ring[2]);
  EXPECT_GT(Bright(PixelAt(At(2, 0, 0, 0.55f, 0))), 170) << "the fuse";
}

// Linear light of an 8-bit sRGB value.
float Linear(float v) {
  v /= 255;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
std::array<float, 3> Lab(std::array<float, 3> lin) {
  float x = 0.4124f * lin[0] + 0.3576f * lin[1] + 0.1805f * lin[2];
  float y = 0.2126f * lin[0] + 0.7152f * lin[1] + 0.0722f * lin[2];
  float z = 0.0193f * lin[0] + 0.1192f * lin[1] + 0.9505f * lin[2];
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
  float fx = f(x / 0.9505f), fy = f(y), fz = f(z / 1.089f);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The palette as the picture shows it, through the eyes of the common forms
// of colour blindness (full protanopia, deuteranopia and tritanopia, as the
// usual matrices on linear light simulate them): the kinds stay apart, and
// each stands out from the floor by at least 3 to 1.
TEST_F(PieceLook, ColoursStayApartForColourBlindEyesAndStandOutFromTheFloor) {
  struct Probe {
    const char* what;
    eng::Vec3 at;
  };
  const Probe probes[] = {
      {"right cube", At(0, 0, -0.35f, 0.5f, -0.35f)},  {"left cube", At(2, 2, -0.35f, 0.5f, -0.35f)},
      {"up cube", At(2, 4, -0.35f, 0.5f, -0.35f)},     {"down cube", At(3, 4, -0.35f, 0.5f, -0.35f)},
      {"wall", At(0, 4, 0.25f, MeshData::kWallTop, 0)}, {"moving wall", At(0, 2, 0, MeshData::kMoveWallTop, 0.15f)},
      {"bomb", At(2, 0, 0.24f, 0.2f, -0.24f)},
  };
  using M = std::array<std::array<float, 3>, 3>;
  struct Eye {
    const char* name;
    M m;
  };
  const Eye eyes[] = {
      {"usual", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia", {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                       {-0.003882f, -0.048116f, 1.051998f}}}},
      {"deuteranopia", {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                         {-0.011820f, 0.042940f, 0.968881f}}}},
      {"tritanopia", {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                       {0.004733f, 0.691367f, 0.303900f}}}},
  };
  auto linear = [&](eng::Vec3 world) {
    auto p = PixelAt(world);
    return std::array<float, 3>{Linear(p[0]), Linear(p[1]), Linear(p[2])};
  };
  auto luminance = [](std::array<float, 3> l) { return 0.2126f * l[0] + 0.7152f * l[1] + 0.0722f * l[2]; };
  const float floorLum = luminance(linear(At(1, 1, 0, -0.5f, 0)));
  for (const Probe& p : probes)
    EXPECT_GE((luminance(linear(p.at)) + 0.05f) / (floorLum + 0.05f), 3.0f) << p.what << " against the floor";

  for (const Eye& eye : eyes) {
    std::vector<std::array<float, 3>> seen;
    for (const Probe& p : probes) {
      auto l = linear(p.at);
      std::array<float, 3> s{};
      for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(eye.m[i][0] * l[0] + eye.m[i][1] * l[1] + eye.m[i][2] * l[2], 0.0f, 1.0f);
      seen.push_back(Lab(s));
    }
    // A difference of 10 in CIE L*a*b* is plain to see side by side.
    for (size_t a = 0; a < seen.size(); ++a)
      for (size_t b = a + 1; b < seen.size(); ++b) {
        float d = std::hypot(seen[a][0] - seen[b][0], seen[a][1] - seen[b][1], seen[a][2] - seen[b][2]);
        EXPECT_GE(d, 10) << probes[a].what << " and " << probes[b].what << " for " << eye.name;
      }
  }
}

}  // namespace
