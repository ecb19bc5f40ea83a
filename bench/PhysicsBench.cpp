// Trigger contacts and ray casts on the largest board: 21 x 21 cells with a
// piece in each, framed by a border band of 8 cells (928 walls), over 441
// floor cubes that have no trigger volume.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace {

using eng::GameObject;
using eng::Vec3;

constexpr int kSide = 21;
constexpr int kBand = 8;

struct Board {
  eng::Scene scene;
  GameObject* grounds = nullptr;
  GameObject* group = nullptr;  // five cubes of row 10, columns 0 to 4
  std::vector<GameObject*> pieces;
  std::vector<GameObject*> walls;
  eng::Camera* camera = nullptr;

  Board() {
    scene.SetScreenSize(1080, 1920);
    grounds = scene.CreateObject("Grounds");
    group = scene.CreateObject("cubegroup", grounds);
    for (int r = -kBand; r < kSide + kBand; ++r)
      for (int c = -kBand; c < kSide + kBand; ++c) {
        Vec3 at{float(c), 0, -float(r)};
        bool onBoard = r >= 0 && r < kSide && c >= 0 && c < kSide;
        if (!onBoard) {
          walls.push_back(Piece("wall", at, grounds, 1.0f));
          continue;
        }
        scene.CreateObject("floor", grounds)->SetLocalPosition(at - Vec3{0, 1, 0});
        bool inGroup = r == 10 && c < 5;
        pieces.push_back(Piece("rightcube", at, inGroup ? group : grounds, 0.96f));
      }
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->SetPosition({10, 30.3f, -27.5f});
    cam->SetRotation(eng::Quat::Euler(60, 0, 0));
    camera = cam->AddComponent<eng::Camera>();
    scene.Step(1.0f / 60);  // everything registered and paired once
    scene.Step(1.0f / 60);  // and at rest in the grid, as on a board waiting for a tap
  }

  GameObject* Piece(const char* name, Vec3 at, GameObject* parent, float size) {
    GameObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    o->AddComponent<eng::BoxCollider>()->size = {size, size, size};
    return o;
  }
};

// One frame's contact phase while a group of five slides by 1/6 unit a frame
// (10 cells a second at 60 frames a second), back and forth across the board.
void BM_ContactPhaseWhileAGroupSlides(benchmark::State& state) {
  Board b;
  float x = 0, dir = 1;
  size_t tests = 0, enters = 0;
  for (auto _ : state) {
    x += dir / 6;
    if (x > 15 || x < 0) dir = -dir;
    b.group->SetLocalPosition({x, 0, 0});
    b.scene.physics().Step();
    tests += b.scene.physics().lastStep().boxTests;
    enters += b.scene.physics().lastStep().enters;
  }
  state.counters["boxTests/frame"] = benchmark::Counter(double(tests) / state.iterations());
  state.counters["enters/frame"] = benchmark::Counter(double(enters) / state.iterations());
}
BENCHMARK(BM_ContactPhaseWhileAGroupSlides)->Unit(benchmark::kMicrosecond);

// The heaviest contact phase of a level: during the opening drop every piece
// moves in every frame.
void BM_ContactPhaseWhileEveryPieceFlies(benchmark::State& state) {
  Board b;
  float y = 0;
  for (auto _ : state) {
    y = y > 2 ? 0 : y + 0.05f;
    for (GameObject* p : b.pieces) {
      Vec3 at = p->localPosition();
      p->SetLocalPosition({at.x, y, at.z});
    }
    b.scene.physics().Step();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.pieces.size()));
}
BENCHMARK(BM_ContactPhaseWhileEveryPieceFlies)->Unit(benchmark::kMicrosecond);

// A press: every tappable piece casts the ray of the pointer through the main
// camera in the same frame. Something moved since the last press, so the first
// cast of each press does the full walk.
void BM_RayCastsOfAPress(benchmark::State& state) {
  Board b;
  eng::Vec3 s = b.camera->WorldToScreenPoint({7, 0.45f, -12});
  eng::Vec2 tap{s.x, s.y};
  const uint32_t mask = eng::layers::Mask(eng::layers::kDefault);
  auto& physics = b.scene.physics();
  for (auto _ : state) {
    physics.MarkMoved(b.walls[0]);
    for (size_t i = 0; i < b.pieces.size(); ++i) {
      eng::Camera* cam = eng::Camera::Main(b.scene);
      auto hit = physics.Raycast(cam->ScreenPointToRay(tap), 1000, mask);
      benchmark::DoNotOptimize(hit);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.pieces.size()));
}
BENCHMARK(BM_RayCastsOfAPress)->Unit(benchmark::kMicrosecond);

// One cast that cannot use the last answer: the cost of a press if something
// moved between every two casts.
void BM_RayCastWalk(benchmark::State& state) {
  Board b;
  eng::Vec3 s = b.camera->WorldToScreenPoint({7, 0.45f, -12});
  eng::Ray ray = b.camera->ScreenPointToRay({s.x, s.y});
  const uint32_t mask = eng::layers::Mask(eng::layers::kDefault);
  auto& physics = b.scene.physics();
  for (auto _ : state) {
    physics.MarkMoved(b.walls[0]);
    auto hit = physics.Raycast(ray, 1000, mask);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_RayCastWalk)->Unit(benchmark::kNanosecond);

}  // namespace
