// Ray casts against the trigger boxes: the nearest box on the mask within the
// length, what a ray passes over, and answers that follow the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace {

using eng::GameObject;
using eng::Ray;
using eng::Vec3;
namespace layers = eng::layers;

constexpr float kDt = 1.0f / 60;
constexpr int kOther = 8;

GameObject* Box(eng::Scene& s, const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, int layer = 0) {
  GameObject* o = s.CreateObject(name);
  o->SetPosition(pos);
  o->layer = layer;
  o->AddComponent<eng::BoxCollider>()->size = size;
  return o;
}

std::string NameOf(const std::optional<eng::RaycastHit>& hit) { return hit ? hit->object->name : "nothing"; }

// Looking down from y = 10 at a column of three boxes: a roof on another layer,
// a piece and the floor below it.
TEST(Raycast, HitsTheNearestBoxOnTheMaskWithinTheLength) {
  eng::Scene scene;
  Box(scene, "roof", {0, 6, 0}, {1, 1, 1}, kOther);
  Box(scene, "piece", {0, 3, 0});
  Box(scene, "floor", {0, 0, 0});
  const Ray down{{0, 10, 0}, {0, -1, 0}};
  const uint32_t kDefaultMask = layers::Mask(layers::NameToLayer("Default"));
  struct Row {
    const char* what;
    uint32_t mask;
    float length;
    std::string hit;
    float distance;
  };
  const Row rows[] = {
      {"the nearer box on another layer is passed over", kDefaultMask, 1000, "piece", 6.5f},
      {"with its layer in the mask it is hit", kDefaultMask | layers::Mask(kOther), 1000, "roof", 3.5f},
      {"the length reaches the face exactly", kDefaultMask, 6.5f, "piece", 6.5f},
      {"the length stops short", kDefaultMask, 6.4f, "nothing", 0},
      {"a mask of an unused layer", layers::Mask(9), 1000, "nothing", 0},
      {"an unknown layer name gives an empty mask", layers::Mask(layers::NameToLayer("Nope")), 1000,
       "nothing", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto hit = scene.physics().Raycast(down, r.length, r.mask);
    ASSERT_EQ(NameOf(hit), r.hit);
    if (!hit) continue;
    EXPECT_FLOAT_EQ(hit->distance, r.distance);
    EXPECT_FLOAT_EQ(hit->point.y, 10 - r.distance);
    EXPECT_EQ(hit->collider, hit->object->GetComponent<eng::BoxCollider>());
  }
}

TEST(Raycast, MissesBoxesOutOfPlayBehindBesideOrAroundTheOrigin) {
  struct Row {
    const char* what;
    Vec3 origin;
    std::function<void(GameObject*)> change;
  };
  const Row rows[] = {
      {"an inactive object", {0, 10, 0}, [](GameObject* o) { o->SetActive(false); }},
      {"an inactive parent",
       {0, 10, 0},
       [](GameObject* o) {
         GameObject* p = o->scene()->CreateObject("p");
         o->SetParent(p);
         p->SetActive(false);
       }},
      {"a disabled collider",
       {0, 10, 0},
       [](GameObject* o) { o->GetComponent<eng::BoxCollider>()->SetEnabled(false); }},
      {"a removed collider",
       {0, 10, 0},
       [](GameObject* o) { o->RemoveComponent(o->GetComponent<eng::BoxCollider>()); }},
      {"a box behind the origin", {0, -5, 0}, nullptr},
      {"a box beside the ray", {1.2f, 10, 0}, nullptr},
      {"a box that holds the origin", {0, 0.2f, 0}, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    eng::Scene scene;
    GameObject* box = Box(scene, "box", {0, 0, 0});
    scene.Step(kDt);
    if (r.change) r.change(box);
    EXPECT_EQ(NameOf(scene.physics().Raycast({r.origin, {0, -1, 0}}, 1000, layers::kAll)), "nothing");
  }
}

// Many pieces cast the same ray in one frame; each must see the scene as it is
// when it casts, and no answer survives into the next frame.
TEST(Raycast, AnswersFollowChangesWithinAFrameAndAcrossFrames) {
  eng::Scene scene;
  GameObject* a = Box(scene, "a", {0, 0, 0});
  scene.Step(kDt);
  auto cast = [&] {
    return NameOf(scene.physics().Raycast({{0, 10, 0}, {0, -1, 0}}, 1000, layers::Mask(layers::kDefault)));
  };
  EXPECT_EQ(cast(), "a");
  a->SetPosition({3, 0, 0});
  EXPECT_EQ(cast(), "nothing");
  a->SetPosition({0, 0, 0});
  EXPECT_EQ(cast(), "a");
  Box(scene, "above", {0, 2, 0});
  EXPECT_EQ(cast(), "above");
  scene.Find("above")->SetActive(false);
  EXPECT_EQ(cast(), "a");
  // A layer change moves nothing, yet the next cast sees it.
  a->layer = kOther;
  EXPECT_EQ(cast(), "nothing");
  a->layer = layers::kDefault;
  EXPECT_EQ(cast(), "a");
  scene.Step(kDt);
  EXPECT_EQ(cast(), "a");
  a->layer = kOther;
  scene.Step(kDt);
  EXPECT_EQ(cast(), "nothing");
}

TEST(Raycast, ADestroyedObjectStaysHittableUntilTheFrameEnds) {
  eng::Scene scene;
  GameObject* a = Box(scene, "a", {0, 0, 0});
  scene.Step(kDt);
  scene.Destroy(a);
  const Ray down{{0, 10, 0}, {0, -1, 0}};
  EXPECT_EQ(NameOf(scene.physics().Raycast(down, 1000, layers::kAll)), "a");
  scene.Step(kDt);
  EXPECT_EQ(NameOf(scene.physics().Raycast(down, 1000, layers::kAll)), "nothing");
}

// The grid walk must find what a look at every box finds, for rays from far
// away and from within, along the axes and slanted, and for boxes too big for
// the grid's cells; with the boxes just made (all of them still counted as
// moving), at rest in the grid, and a third of them moved in the frame.
TEST(Raycast, FindsWhatATestOfEveryBoxFinds) {
  eng::Scene scene;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-10, 10), size(0.05f, 2), unit(-1, 1);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 150; ++i) {
    Vec3 s = i % 30 == 0 ? Vec3{9, 1, 9} : Vec3{size(rng), size(rng), size(rng)};
    boxes.push_back(
        Box(scene, "b" + std::to_string(i), {pos(rng), pos(rng) / 3, pos(rng)}, s, i % 4 == 0 ? kOther : 0));
  }
  scene.Step(kDt);
  auto reference = [&](const Ray& ray, float length, uint32_t mask) {
    std::string best = "nothing";
    float bestT = std::numeric_limits<float>::infinity();
    for (GameObject* o : boxes) {
      if (!(layers::Mask(o->layer) & mask)) continue;
      auto* box = o->GetComponent<eng::BoxCollider>();
      Vec3 c = box->worldCenter(), h = box->worldSize() * 0.5f;
      float lo = -std::numeric_limits<float>::infinity(), hi = -lo;
      bool miss = false;
      const float o3[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
      const float d3[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
      const float c3[3] = {c.x, c.y, c.z}, h3[3] = {h.x, h.y, h.z};
      for (int k = 0; k < 3 && !miss; ++k) {
        if (d3[k] == 0) {
          miss = std::fabs(o3[k] - c3[k]) > h3[k];
          continue;
        }
        float t1 = (c3[k] - h3[k] - o3[k]) / d3[k], t2 = (c3[k] + h3[k] - o3[k]) / d3[k];
        lo = std::max(lo, std::min(t1, t2));
        hi = std::min(hi, std::max(t1, t2));
        miss = lo > hi;
      }
      if (miss || lo < 0 || lo > length || lo >= bestT) continue;
      bestT = lo;
      best = o->name;
    }
    return best;
  };
  const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int phase = 0; phase < 3; ++phase) {
  SCOPED_TRACE(phase == 0 ? "just made" : phase == 1 ? "at rest" : "a third moved");
  if (phase == 1)
    for (int f = 0; f < 5; ++f) scene.Step(kDt);
  if (phase == 2)
    for (size_t i = 0; i < boxes.size(); i += 3) boxes[i]->Translate({unit(rng), unit(rng) / 4, unit(rng)});
  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    Vec3 origin = i % 3 == 0 ? Vec3{pos(rng) * 5, 30, pos(rng) * 5} : Vec3{pos(rng), pos(rng) / 2, pos(rng)};
    Vec3 dir = i % 5 == 0 ? axes[i % 6] : Vec3{unit(rng), unit(rng), unit(rng)}.Normalized();
    if (i % 3 == 0) dir = (Vec3{pos(rng), 0, pos(rng)} - origin).Normalized();
    float length = i % 7 == 0 ? 4.0f : 1000.0f;
    uint32_t mask = i % 2 ? layers::kAll : layers::Mask(layers::kDefault);
    Ray ray{origin, dir};
    std::string got = NameOf(scene.physics().Raycast(ray, length, mask));
    ASSERT_EQ(got, reference(ray, length, mask)) << "ray " << i;
    hits += got != "nothing";
  }
  EXPECT_GT(hits, 200);  // the rays above mostly hit something
  }
}

}  // namespace
