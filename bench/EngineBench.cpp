// The cost of the frame loop itself: one frame of a scene of 2,000 objects (a
// board with its border band is about that size).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

// Every allocation of the benchmark program is counted, so that a frame can
// show that it allocates nothing.
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // new is malloc here, so free matches
#endif
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A component as the frame loop saw every component before it kept its list of
// steps: called every frame, doing nothing.
class Idle : public eng::ComponentT<Idle> {
 public:
  void Update(float) override { benchmark::DoNotOptimize(this); }
};

// Does nothing in a frame, as most of a board's components (boxes, renderers,
// pieces at rest): it has no Update, so the frame never calls it.
class Quiet : public eng::ComponentT<Quiet> {
 public:
  int cell = 0;
};

// Another type like Idle: alternated with it, every run is one component long.
class OtherIdle : public eng::ComponentT<OtherIdle> {
 public:
  void Update(float) override { benchmark::DoNotOptimize(this); }
};

template <class C, class D = C>
void Frames(benchmark::State& state) {
  eng::Scene scene;
  auto* grounds = scene.CreateObject("Grounds");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* o = scene.CreateObject("piece", grounds);
    o->SetLocalPosition({static_cast<float>(i % 45), 0, -static_cast<float>(i / 45)});
    if (i % 2)
      o->AddComponent<D>();
    else
      o->AddComponent<C>();
  }
  scene.Step(1.0f / 60);  // starts
  const long long before = gAllocations.load();
  for (auto _ : state) scene.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["step_runs"] = static_cast<double>(scene.stepRunCount());
}

// A frame in which every component is stepped and does nothing: the cost of a step call.
void BM_EmptyFrame(benchmark::State& state) { Frames<Idle>(state); }
BENCHMARK(BM_EmptyFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same with two types taking turns: one call per component, as if there were no runs.
void BM_EmptyFrameTwoTypesInTurn(benchmark::State& state) { Frames<Idle, OtherIdle>(state); }
BENCHMARK(BM_EmptyFrameTwoTypesInTurn)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A frame whose components have no step at all.
void BM_IdleFrame(benchmark::State& state) { Frames<Quiet>(state); }
BENCHMARK(BM_IdleFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Slides a group across the board, back and forth, 1/6 unit a frame.
class Slide : public eng::ComponentT<Slide> {
 public:
  float x = 0, dir = 1;
  void Update(float) override {
    x += dir / 6;
    if (x > 15 || x < 0) dir = -dir;
    gameObject()->SetLocalPosition({x, 0, 0});
  }
};

// A frame of a board of 2,000 boxes at rest while a group of five slides over
// it: the moves, their contacts, the steps.
void BM_FrameWhileAGroupSlides(benchmark::State& state) {
  eng::Scene scene;
  auto* grounds = scene.CreateObject("Grounds");
  auto* group = scene.CreateObject("cubegroup", grounds);
  group->AddComponent<Slide>();
  for (int i = 0; i < 2000; ++i) {
    const bool inGroup = i < 5;
    auto* o = scene.CreateObject("piece", inGroup ? group : grounds);
    o->SetLocalPosition({static_cast<float>(i % 45), 0, -static_cast<float>(i / 45) - (inGroup ? 10.0f : 0.0f)});
    o->AddComponent<eng::BoxCollider>()->size = {0.96f, 0.96f, 0.96f};
  }
  for (int i = 0; i < 200; ++i) scene.Step(1.0f / 60);  // every list has grown to its size
  const long long before = gAllocations.load();
  for (auto _ : state) scene.Step(1.0f / 60);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWhileAGroupSlides)->Unit(benchmark::kMicrosecond);

}  // namespace
