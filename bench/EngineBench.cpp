// The cost of the frame loop itself: one frame of a scene of 2,000 objects (a
// board with its border band is about that size).
#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {

// Does nothing in a frame, as most of a board's components (boxes, renderers,
// pieces at rest): it has no Update, so the frame never calls it.
class Idle : public eng::ComponentT<Idle> {
 public:
  int cell = 0;
};

// Has a step that does nothing: the cost of the call itself.
class EmptyStep : public eng::ComponentT<EmptyStep> {
 public:
  void Update(float) override { benchmark::DoNotOptimize(this); }
};

template <class C>
void Frames(benchmark::State& state) {
  eng::Scene scene;
  auto* grounds = scene.CreateObject("Grounds");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* o = scene.CreateObject("piece", grounds);
    o->SetLocalPosition({static_cast<float>(i % 45), 0, -static_cast<float>(i / 45)});
    o->AddComponent<C>();
  }
  scene.Step(1.0f / 60);  // starts
  for (auto _ : state) scene.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}

// A frame in which nothing happens.
void BM_EmptyFrame(benchmark::State& state) { Frames<Idle>(state); }
BENCHMARK(BM_EmptyFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A frame in which every component is stepped and does nothing.
void BM_FrameOfEmptySteps(benchmark::State& state) { Frames<EmptyStep>(state); }
BENCHMARK(BM_FrameOfEmptySteps)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
