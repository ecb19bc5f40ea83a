// What the front end takes out of a scene to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "app/platform/SceneDrawList.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace {

using namespace arrowcubes::platform;

eng::MeshRenderer* Piece(eng::Scene& s, const char* name, eng::Vec3 at, eng::GameObject* parent = nullptr) {
  eng::GameObject* o = s.CreateObject(name, parent);
  o->SetLocalPosition(at);
  return o->AddComponent<eng::MeshRenderer>();
}

TEST(SceneDrawList, TakesVisibleRenderersOnActiveObjectsWithTheirWorldPlace) {
  eng::Scene s;
  eng::GameObject* group = s.CreateObject("group");
  group->SetLocalPosition({10, 0, 0});
  group->SetLocalScale({2, 2, 2});
  eng::MeshRenderer* arrow = Piece(s, "upcube", {1, 0, -2}, group);
  arrow->material.color = {0.2f, 0.4f, 0.6f, 1};
  arrow->material.decal = "arrow";
  arrow->material.decalRotation = 90;
  Piece(s, "bomb", {0, 0, 0})->mesh = "sphere";
  Piece(s, "hidden", {0, 0, 0})->gameObject()->SetActive(false);
  Piece(s, "invisible", {0, 0, 0})->visible = false;
  Piece(s, "disabled", {0, 0, 0})->SetEnabled(false);
  eng::GameObject* off = s.CreateObject("offParent");
  off->SetActive(false);
  Piece(s, "underOff", {0, 0, 0}, off);

  DrawList list;
  SceneDrawList::Build(s, list);
  ASSERT_EQ(list.meshes[int(MeshKind::Cube)].size(), 1u);
  ASSERT_EQ(list.meshes[int(MeshKind::Sphere)].size(), 1u);
  EXPECT_EQ(list.instanceCount(), 2u);
  const Instance& i = list.meshes[int(MeshKind::Cube)][0];
  EXPECT_FLOAT_EQ(i.position[0], 12);  // 10 + 2 x 1
  EXPECT_FLOAT_EQ(i.position[2], -4);
  EXPECT_FLOAT_EQ(i.scale[1], 2);
  EXPECT_FLOAT_EQ(i.color[1], 0.4f);
  EXPECT_EQ(i.decal, float(DecalKind::Arrow));
  EXPECT_NEAR(i.decalAngle, std::numbers::pi / 2, 1e-6);
  EXPECT_EQ(list.meshes[int(MeshKind::Sphere)][0].decal, float(DecalKind::None));
}

TEST(SceneDrawList, NamesOfMeshesAndDecals) {
  EXPECT_EQ(SceneDrawList::MeshOf("cube"), MeshKind::Cube);
  EXPECT_EQ(SceneDrawList::MeshOf("sphere"), MeshKind::Sphere);
  EXPECT_EQ(SceneDrawList::MeshOf("arrow"), MeshKind::Arrow);
  EXPECT_EQ(SceneDrawList::MeshOf("quad"), MeshKind::Quad);
  EXPECT_EQ(SceneDrawList::DecalOf(""), DecalKind::None);
  EXPECT_EQ(SceneDrawList::DecalOf("arrow"), DecalKind::Arrow);
  EXPECT_EQ(SceneDrawList::DecalOf("bomb"), DecalKind::Bomb);
  eng::Log::Clear();
  EXPECT_EQ(SceneDrawList::MeshOf("teapot"), MeshKind::Cube);
  EXPECT_TRUE(eng::Log::Contains("unknown mesh \"teapot\""));
  eng::Log::Clear();
  SceneDrawList::MeshOf("teapot");
  EXPECT_FALSE(eng::Log::Contains("teapot"));  // said once
}

TEST(SceneDrawList, TheCameraAndTheLightsThatAreOn) {
  eng::Scene s;
  eng::GameObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->SetLocalPosition({1, 2, 3});
  cam->AddComponent<eng::Camera>()->fieldOfView = 50;
  eng::GameObject* sun = s.CreateObject("sun");
  sun->SetLocalRotation(eng::Quat::Euler(90, 0, 0));
  sun->AddComponent<eng::Light>()->intensity = 0.8f;
  s.CreateObject("off")->AddComponent<eng::Light>()->SetEnabled(false);
  eng::GameObject* hidden = s.CreateObject("hidden");
  hidden->AddComponent<eng::Light>();
  hidden->SetActive(false);

  DrawList list;
  SceneDrawList::Build(s, list);
  ASSERT_TRUE(list.camera.valid);
  EXPECT_EQ(list.camera.position, (eng::Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(list.camera.fieldOfView, 50);
  ASSERT_EQ(list.lights.size(), 1u);
  EXPECT_NEAR(list.lights[0].direction.y, -1, 1e-6);  // turned down from +z
  EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.8f);
}

TEST(SceneDrawList, ABurstIsTheSameEveryTimeItIsDrawnAndGoneWhenOver) {
  eng::Scene s;
  eng::GameObject* fx = s.CreateObject("siwan");
  fx->SetLocalPosition({3, 0.7f, -2});
  auto* ps = fx->AddComponent<eng::ParticleSystem>();
  ps->count = 12;
  s.Step(1.0f / 60);
  ps->Play();
  for (int i = 0; i < 6; ++i) s.Step(1.0f / 60);

  DrawList a, b;
  SceneDrawList::Build(s, a);
  SceneDrawList::Build(s, b);
  EXPECT_EQ(a.particlesPlaying, 1);
  const auto& pa = a.meshes[int(MeshKind::Cube)];
  const auto& pb = b.meshes[int(MeshKind::Cube)];
  ASSERT_EQ(pa.size(), 12u);
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(std::memcmp(&pa[i], &pb[i], sizeof(Instance)), 0) << i;
    // Flying out from the effect's place, not far yet.
    float dx = pa[i].position[0] - 3, dz = pa[i].position[2] + 2;
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), ps->speed * ps->time() + 1e-4f);
  }
  // The pieces spread: not all on one spot.
  EXPECT_NE(pa[0].position[0], pa[1].position[0]);

  for (int i = 0; i < 60; ++i) s.Step(1.0f / 60);
  SceneDrawList::Build(s, a);
  EXPECT_EQ(a.particlesPlaying, 0);
  EXPECT_TRUE(a.meshes[int(MeshKind::Cube)].empty());
}

TEST(SceneDrawList, TheInterfaceInDrawingOrderWithGreyedButtons) {
  eng::Scene s;
  s.SetScreenSize(1000, 2000);
  eng::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* panel = s.CreateObject("panel", canvas);
  panel->SetLocalScale({0.5f, 0.5f, 1});
  panel->AddComponent<eng::UIImage>()->color = {1, 0, 0, 1};
  eng::GameObject* btn = s.CreateObject("nextbtn", panel);
  btn->AddComponent<eng::UIImage>()->color = {0, 0, 1, 1};
  btn->AddComponent<eng::UIButton>()->interactable = false;
  auto* label = s.CreateObject("label", btn)->AddComponent<eng::UIText>();
  label->text = "第1关";
  label->fontSize = 40;
  auto* empty = s.CreateObject("empty", panel)->AddComponent<eng::UIText>();
  empty->text = "";

  DrawList list;
  SceneDrawList::Build(s, list);
  ASSERT_EQ(list.ui.size(), 3u);  // an empty text draws nothing
  EXPECT_EQ(list.ui[0].kind, UIDraw::Kind::Rect);
  EXPECT_EQ(list.ui[0].color, (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(list.ui[0].rect, (eng::Rect{250, 500, 500, 1000}));
  EXPECT_LT(list.ui[1].color.a, 1);  // greyed
  EXPECT_GT(list.ui[1].color.r, 0);
  EXPECT_EQ(list.ui[2].kind, UIDraw::Kind::Text);
  EXPECT_EQ(list.ui[2].text, "第1关");
  EXPECT_FLOAT_EQ(list.ui[2].pixelSize, 20);  // 40 canvas units at half scale
}

}  // namespace
