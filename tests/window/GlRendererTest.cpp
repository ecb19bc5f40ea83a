// Drawing with OpenGL ES into an offscreen image: what lands under the pixel
// where the camera projects a piece, the arrow telling its way without colour,
// the interface on top, and a whole board in few draw calls.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <memory>

#include "app/platform/Font.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/gl/GlRenderer.h"
#include "app/platform/sdl/SdlWindow.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace {

using namespace arrowcubes::platform;

constexpr int kW = 300, kH = 400;

// The camera looks down at 60 degrees onto cubes around the origin.
struct Stage {
  eng::Scene scene;
  eng::Camera* cam;
  Stage() {
    scene.SetScreenSize(kW, kH);
    eng::GameObject* c = scene.CreateObject("Main Camera");
    c->tag = "MainCamera";
    c->SetLocalPosition({1, 4.5f, -2.6f});
    c->SetLocalRotation(eng::Quat::Euler(60, 0, 0));
    cam = c->AddComponent<eng::Camera>();
    cam->fieldOfView = 50;
    eng::GameObject* sun = scene.CreateObject("sun");
    sun->SetLocalRotation(eng::Quat::Euler(70, 20, 0));
    sun->AddComponent<eng::Light>()->intensity = 0.7f;
  }
  eng::MeshRenderer* Cube(eng::Vec3 at, eng::Color color) {
    eng::GameObject* o = scene.CreateObject("cube");
    o->SetLocalPosition(at);
    auto* mr = o->AddComponent<eng::MeshRenderer>();
    mr->EditMaterial().color = color;
    return mr;
  }
  // The pixel (from the top, as images go) where a world point is drawn.
  std::pair<int, int> PixelOf(eng::Vec3 world) const {
    eng::Vec3 p = cam->WorldToScreenPoint(world);
    return {static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)};
  }
};

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      SdlWindow::Options o;
      o.offscreen = true;
      o.width = 64;
      o.height = 64;
      window_ = std::make_unique<SdlWindow>(o);
      renderer_ = std::make_unique<GlRenderer>();
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no OpenGL ES here: " << e.what();
    }
    renderer_->UseOffscreenTarget(kW, kH, 4);
  }
  Image Render(const eng::Scene& s) {
    DrawList list;
    SceneDrawList::Build(s, list);
    renderer_->Draw(list);
    return renderer_->ReadImage();
  }
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

bool Reddish(std::array<uint8_t, 4> p) { return p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }
bool Bluish(std::array<uint8_t, 4> p) { return p[2] > 90 && p[2] > 2 * p[0] && p[2] > 2 * p[1]; }
bool Whitish(std::array<uint8_t, 4> p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; }

TEST_F(GlRendererTest, EachPieceIsDrawnWhereTheCameraProjectsIt) {
  Stage st;
  st.Cube({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  st.Cube({2, 0, 0}, {0.1f, 0.2f, 0.9f, 1});
  Image img = Render(st.scene);
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  auto [rx, ry] = st.PixelOf({0, 0.5f, 0});
  auto [bx, by] = st.PixelOf({2, 0.5f, 0});
  EXPECT_TRUE(Reddish(img.At(rx, ry))) << rx << "," << ry;
  EXPECT_TRUE(Bluish(img.At(bx, by))) << bx << "," << by;
  // The top corner looks far over the empty floor: the background.
  auto bg = img.At(5, 5);
  EXPECT_LT(bg[0], 60);
  EXPECT_LT(bg[2], 80);
}

// The frame loop's kept reader tells which kinds changed, and only those are
// sent again: a kind that changed must show its change, one that did not
// must still be drawn from what was sent before.
TEST_F(GlRendererTest, AKeptListSendsOnlyWhatChangedAndDrawsTheRestAsBefore) {
  Stage st;
  eng::MeshRenderer* red = st.Cube({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  eng::MeshRenderer* ball = st.Cube({2, 0, 0}, {0.1f, 0.2f, 0.9f, 1});
  ball->SetMesh("sphere");
  SceneDrawList reader;
  auto frame = [&] {
    reader.Read(st.scene);
    renderer_->Draw(reader.list());
    return renderer_->ReadImage();
  };
  frame();
  red->gameObject()->SetLocalPosition({0, 0, -1});
  Image moved = frame();
  auto [ox, oy] = st.PixelOf({0, 0.5f, 0});
  auto [nx, ny] = st.PixelOf({0, 0.5f, -1});
  auto [bx, by] = st.PixelOf({2, 0.5f, 0});
  EXPECT_FALSE(Reddish(moved.At(ox, oy))) << "the cube left its old place";
  EXPECT_TRUE(Reddish(moved.At(nx, ny))) << "the cube is drawn where it went";
  EXPECT_TRUE(Bluish(moved.At(bx, by))) << "the ball, not sent again, is still drawn";
  ball->EditMaterial().color = {0.9f, 0.1f, 0.1f, 1};
  Image recoloured = frame();
  EXPECT_TRUE(Reddish(recoloured.At(bx, by))) << "a colour alone is sent again";
  EXPECT_TRUE(Reddish(recoloured.At(nx, ny)));
}

TEST_F(GlRendererTest, ANearPieceHidesAFarOneWhateverTheOrder) {
  Stage st;
  // Half way from the camera to the far cube's top, and listed first, so
  // that only the depth test can keep it in front.
  st.Cube({1.5f, 2.5f, -1.3f}, {0.9f, 0.1f, 0.1f, 1});
  st.Cube({2, 0, 0}, {0.1f, 0.2f, 0.9f, 1});
  Image img = Render(st.scene);
  auto [x, y] = st.PixelOf({2, 0.5f, 0});
  EXPECT_TRUE(Reddish(img.At(x, y)));
}

struct ArrowRow {
  const char* what;
  float rotation;
  eng::Vec3 head;  // a point of the top face under the arrow's head, off its shaft
};

void PrintTo(const ArrowRow& r, std::ostream* os) { *os << r.what; }

class GlArrowDecal : public GlRendererTest, public ::testing::WithParamInterface<ArrowRow> {};

TEST_P(GlArrowDecal, TheArrowOnTheTopFacePointsItsWay) {
  const ArrowRow& r = GetParam();
  Stage st;
  eng::MeshRenderer* mr = st.Cube({1, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  mr->gameObject()->SetLocalScale({1.6f, 1.6f, 1.6f});  // big enough to read
  mr->EditMaterial().decal = "arrow";
  mr->EditMaterial().decalRotation = r.rotation;
  Image img = Render(st.scene);
  const float s = 1.6f;
  eng::Vec3 c{1, 0.5f * s, 0};
  eng::Vec3 head = c + r.head * s;
  eng::Vec3 mirror = c - r.head * s;  // behind the middle, beside the shaft
  auto [hx, hy] = st.PixelOf(head);
  auto [mx, my] = st.PixelOf(mirror);
  auto [cx, cy] = st.PixelOf(c);
  EXPECT_TRUE(Whitish(img.At(hx, hy))) << r.what;
  EXPECT_TRUE(Reddish(img.At(mx, my))) << r.what;
  EXPECT_TRUE(Whitish(img.At(cx, cy))) << r.what << ": the shaft runs through the middle";
}

// Points (x, 0, z) of a unit cube's top face, under the head beside the axis.
INSTANTIATE_TEST_SUITE_P(Directions, GlArrowDecal,
                         ::testing::Values(ArrowRow{"up (+z)", 0, {0.15f, 0, 0.12f}},
                                           ArrowRow{"right (+x)", 90, {0.12f, 0, -0.15f}},
                                           ArrowRow{"down (-z)", 180, {-0.15f, 0, -0.12f}},
                                           ArrowRow{"left (-x)", 270, {-0.12f, 0, 0.15f}}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           return n.substr(0, n.find(' '));
                         });

TEST_F(GlRendererTest, TheInterfaceIsDrawnOverTheBoard) {
  Stage st;
  st.Cube({1, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
  eng::GameObject* canvas = st.scene.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* panel = st.scene.CreateObject("panel", canvas);
  auto* rt = panel->AddComponent<eng::RectTransform>();
  rt->sizeDelta = {200, 80};  // centred, over the cube
  panel->AddComponent<eng::UIImage>()->color = {0.1f, 0.8f, 0.2f, 1};
  eng::GameObject* label = st.scene.CreateObject("label", panel);
  auto* text = label->AddComponent<eng::UIText>();
  text->text = "关卡 12";
  text->color = {1, 1, 1, 1};
  text->fontSize = 40;

  Font font;
  std::string error;
  bool haveFont = std::filesystem::exists(ARROWCUBES_TEST_FONT) &&
                  font.Load(eng::Assets::ReadTextFile(ARROWCUBES_TEST_FONT), 0, &error);
  renderer_->SetFont(haveFont ? &font : nullptr);
  Image img = Render(st.scene);
  // The panel's corner, away from the text: its green over the red cube.
  auto corner = img.At(kW / 2 - 95, kH / 2 - 35);
  EXPECT_GT(corner[1], 150);
  EXPECT_LT(corner[0], 60);
  if (!haveFont) GTEST_SKIP() << "no font: " << error;
  int bright = 0;
  for (int y = kH / 2 - 30; y < kH / 2 + 30; ++y)
    for (int x = kW / 2 - 100; x < kW / 2 + 100; ++x) bright += Whitish(img.At(x, y));
  EXPECT_GT(bright, 150);  // the text's strokes
  EXPECT_LT(bright, 200 * 60 / 2);
}

TEST_F(GlRendererTest, ABoardWithItsBorderBandIsAFewDrawCalls) {
  Stage st;
  for (int r = -8; r < 29; ++r)
    for (int c = -8; c < 29; ++c) {
      st.Cube({float(c), 0, -float(r)}, {0.5f, 0.5f, 0.5f, 1});
      st.Cube({float(c), -1, -float(r)}, {0.2f, 0.2f, 0.2f, 1});
    }
  eng::GameObject* bomb = st.scene.CreateObject("bomb");
  auto* mr = bomb->AddComponent<eng::MeshRenderer>();
  mr->SetMesh("sphere");
  mr->EditMaterial().decal = "bomb";
  Render(st.scene);
  // The cubes in one; the bomb's upper faces with its decal, and the rest of it.
  EXPECT_EQ(renderer_->drawCalls(), 3);
}

// A quick start draws its first frame with fewer programs: the same picture,
// and from the second frame on the same draw calls as a full start.
TEST_F(GlRendererTest, AQuickStartDrawsTheSamePictures) {
  Stage st;
  st.Cube({0, 0, 0}, {0.9f, 0.4f, 0.1f, 1})->EditMaterial().decal = "arrow";
  st.Cube({2, 0, 0}, {0.2f, 0.5f, 0.9f, 1});
  st.Cube({1, -1, -1}, {0.3f, 0.3f, 0.3f, 1})->SetMesh("tile");
  Image full = Render(st.scene);
  const int fullCalls = renderer_->drawCalls();
  GlRenderer quick(GlRenderer::Start::Quick);
  quick.UseOffscreenTarget(kW, kH, 4);
  DrawList list;
  SceneDrawList::Build(st.scene, list);
  for (int frame = 0; frame < 2; ++frame) {
    quick.Draw(list);
    Image img = quick.ReadImage();
    ASSERT_EQ(img.rgba.size(), full.rgba.size());
    size_t off = 0;
    for (size_t i = 0; i < img.rgba.size(); ++i) off += std::abs(img.rgba[i] - full.rgba[i]) > 2;
    EXPECT_EQ(off, 0u) << "frame " << frame;
    if (frame == 0) {
      EXPECT_LT(quick.drawCalls(), fullCalls);
    } else {
      EXPECT_EQ(quick.drawCalls(), fullCalls);
    }
  }
}

TEST(GlProjection, MatchesTheCameraMappingOfScreenPoints) {
  eng::Scene s;
  s.SetScreenSize(720, 1280);
  eng::GameObject* c = s.CreateObject("cam");
  c->SetLocalPosition({3, 12, -4});
  c->SetLocalRotation(eng::Quat::Euler(60, 10, 0));
  auto* cam = c->AddComponent<eng::Camera>();
  cam->fieldOfView = 70.4f;
  CameraView view{true, c->position(), c->rotation(), cam->fieldOfView, cam->nearClip, cam->farClip};
  auto m = GlRenderer::ViewProjection(view, 720.0f / 1280.0f);
  // Points along the rays through a few pixels: drawn back on those pixels.
  for (eng::Vec2 px : {eng::Vec2{360, 640}, eng::Vec2{10, 20}, eng::Vec2{700, 1270}, eng::Vec2{123, 987}}) {
    eng::Ray ray = cam->ScreenPointToRay(px);
    for (float d : {1.0f, 7.5f, 40.0f}) {
      eng::Vec3 p = ray.origin + ray.direction * d;
      float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
      float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
      float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
      ASSERT_GT(w, 0);
      EXPECT_NEAR((x / w + 1) * 0.5f * 720, px.x, 0.05f);
      EXPECT_NEAR((y / w + 1) * 0.5f * 1280, px.y, 0.05f);
      EXPECT_NEAR(w, cam->WorldToScreenPoint(p).z, 1e-3f);
    }
  }
}

}  // namespace
