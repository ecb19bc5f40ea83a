// The cost of the frame loop itself: one frame of a scene of 2,000 objects
// (a board with its border band is about that size) whose components do nothing.
#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {

class Idle : public eng::ComponentT<Idle> {
 public:
  void Update(float) override { benchmark::DoNotOptimize(this); }
};

void BM_EmptyFrame(benchmark::State& state) {
  eng::Scene scene;
  auto* grounds = scene.CreateObject("Grounds");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* o = scene.CreateObject("piece", grounds);
    o->SetLocalPosition({static_cast<float>(i % 45), 0, -static_cast<float>(i / 45)});
    o->AddComponent<Idle>();
  }
  scene.Step(1.0f / 60);  // starts
  for (auto _ : state) scene.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EmptyFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
