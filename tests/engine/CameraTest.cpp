// The camera's screen rays and projections, with a camera tilted to look down
// at a board, and a tap that reaches the piece under the finger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace {

using eng::Camera;
using eng::GameObject;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.0f / 60;

Camera* MakeCamera(eng::Scene& s, Vec3 pos, Quat rot, const std::string& tag = "MainCamera") {
  GameObject* o = s.CreateObject("Main Camera");
  o->tag = tag;
  o->SetPosition(pos);
  o->SetRotation(rot);
  return o->AddComponent<Camera>();
}

float DistanceToRay(const eng::Ray& r, const Vec3& p) {
  Vec3 v = p - r.origin;
  return (v - r.direction * eng::Dot(v, r.direction)).Length();
}

TEST(Camera, ScreenRaysAndProjectionsAreInverses) {
  struct Screen {
    int w, h;
  };
  const Screen screens[] = {{1080, 1920}, {1920, 1080}, {640, 640}};
  const Vec2 points[] = {{0, 0}, {1080, 1920}, {540, 960}, {17, 1500}, {1000, 3}, {-50, 2000}};
  const Vec3 worlds[] = {{0, 0, 0}, {10, 0, -10}, {20, 0, -20}, {3.5f, 2, -17}, {-4, 0, 4}};
  for (const Screen& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    eng::Scene scene;
    scene.SetScreenSize(sc.w, sc.h);
    Camera* cam = MakeCamera(scene, {10, 25, -22}, Quat::Euler(60, 0, 0));
    cam->fieldOfView = 50;
    for (Vec2 p : points) {
      eng::Ray ray = cam->ScreenPointToRay(p);
      EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
      for (float t : {1.0f, 30.0f, 400.0f}) {
        Vec3 s = cam->WorldToScreenPoint(ray.origin + ray.direction * t);
        EXPECT_NEAR(s.x, p.x, 0.01f);  // a hundredth of a pixel
        EXPECT_NEAR(s.y, p.y, 0.01f);
        EXPECT_GT(s.z, 0);
      }
    }
    for (Vec3 w : worlds) {
      Vec3 s = cam->WorldToScreenPoint(w);
      EXPECT_LT(DistanceToRay(cam->ScreenPointToRay({s.x, s.y}), w), 1e-3f);
    }
  }
}

// Euler(x, y, z) turns z, then x, then y; a positive x turn brings +z toward -y,
// so Euler(90, 0, 0) looks straight down with the screen's top toward +z
// (row 0 of the board) and its right toward +x.
TEST(Camera, ALookDownShowsTheBoardTheRightWayUp) {
  eng::Scene scene;
  scene.SetScreenSize(1000, 1000);
  Camera* cam = MakeCamera(scene, {5, 20, -5}, Quat::Euler(90, 0, 0));
  eng::Ray centre = cam->ScreenPointToRay({500, 500});
  EXPECT_NEAR(centre.direction.x, 0, 1e-6f);
  EXPECT_NEAR(centre.direction.y, -1, 1e-6f);
  EXPECT_NEAR(centre.direction.z, 0, 1e-6f);
  Vec3 mid = cam->WorldToScreenPoint({5, 0, -5});
  Vec3 right = cam->WorldToScreenPoint({6, 0, -5});
  Vec3 top = cam->WorldToScreenPoint({5, 0, -4});
  EXPECT_NEAR(mid.x, 500, 1e-3f);
  EXPECT_NEAR(mid.y, 500, 1e-3f);
  EXPECT_NEAR(mid.z, 20, 1e-4f);
  EXPECT_GT(right.x, mid.x + 1);
  EXPECT_NEAR(right.y, mid.y, 1e-3f);
  EXPECT_GT(top.y, mid.y + 1);
  EXPECT_NEAR(top.x, mid.x, 1e-3f);

  // Tilted back to 60 degrees: the middle of the screen looks down and ahead.
  cam->gameObject()->SetRotation(Quat::Euler(60, 0, 0));
  eng::Ray tilted = cam->ScreenPointToRay({500, 500});
  EXPECT_NEAR(tilted.direction.y, -std::sin(60 * 3.14159265f / 180), 1e-5f);
  EXPECT_NEAR(tilted.direction.z, std::cos(60 * 3.14159265f / 180), 1e-5f);
  // The top edge of the screen shows the vertical half-angle above the middle.
  eng::Ray upper = cam->ScreenPointToRay({500, 1000});
  EXPECT_NEAR(std::acos(eng::Dot(upper.direction, tilted.direction)) * 180 / 3.14159265f,
              cam->fieldOfView / 2, 1e-3f);
}

TEST(Camera, MainIsTheTaggedActiveCameraElseTheFirstActive) {
  eng::Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  Camera* plain = MakeCamera(scene, {}, {}, "Untagged");
  EXPECT_EQ(Camera::Main(scene), plain);
  {
    eng::Scene elsewhere;
    MakeCamera(elsewhere, {}, {}, "MainCamera");
    EXPECT_EQ(Camera::Main(scene), plain);
  }
  Camera* tagged = MakeCamera(scene, {}, {}, "MainCamera");
  EXPECT_EQ(Camera::Main(scene), tagged);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(scene), plain);
  tagged->gameObject()->SetActive(true);
  scene.Destroy(tagged->gameObject());
  scene.Step(kDt);
  EXPECT_EQ(Camera::Main(scene), plain);
  plain->SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

// Each piece casts the ray of the press through the main camera itself; only
// the one under the finger is hit.
class Tappable : public eng::ComponentT<Tappable> {
 public:
  std::vector<std::string>* hits = nullptr;
  void Update(float) override {
    if (!scene()->input().GetPointerDown()) return;
    Camera* cam = Camera::Main(*scene());
    eng::Ray ray = cam->ScreenPointToRay(scene()->input().pointerPosition());
    auto hit = scene()->physics().Raycast(ray, 1000, eng::layers::Mask(eng::layers::kDefault));
    if (hit && hit->object == gameObject()) hits->push_back(gameObject()->name);
  }
};

TEST(Camera, ATapOnACellHitsThePieceInItAndNoOther) {
  std::vector<std::string> hits;
  eng::Scene scene;
  scene.SetScreenSize(1080, 1920);
  Camera* cam = MakeCamera(scene, {2, 12, -13}, Quat::Euler(60, 0, 0));
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      GameObject* piece = scene.CreateObject(std::to_string(row) + "," + std::to_string(col));
      piece->SetPosition({float(col), 0, -float(row)});
      piece->AddComponent<eng::BoxCollider>()->size = {0.9f, 0.9f, 0.9f};
      piece->AddComponent<Tappable>()->hits = &hits;
    }
  scene.Step(kDt);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      // Aim at the top face, the part of a piece the player sees.
      Vec3 s = cam->WorldToScreenPoint({float(col), 0.45f, -float(row)});
      hits.clear();
      scene.input().QueueTap({s.x, s.y});
      scene.Step(kDt);
      EXPECT_EQ(hits, std::vector<std::string>{std::to_string(row) + "," + std::to_string(col)});
    }
  hits.clear();
  scene.input().QueueTap({5, 5});  // the bottom corner of the screen shows no piece
  scene.Step(kDt);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
