// Reading the scene for drawing, on the 21 x 21 level of the frame ratio:
// the kept reader as the game's loop runs it, on a board at rest, while
// groups slide, through the opening drop and where the tree changed in play,
// and a one-off read (a picture) beside it. The drop is read also after a sweep through more memory than
// the caches hold, as in the window's frame, where the draw before the step
// has taken them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/platform/PlayWatcher.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/web/FrameBench.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

using namespace arrowcubes::platform;

std::unique_ptr<eng::Scene> BuildLevel() {
  eng::Log::SetEcho(false);
  return BuildFrameBenchScene();
}

std::unique_ptr<eng::Scene> OpenLevel() {
  std::unique_ptr<eng::Scene> scene = BuildLevel();
  PlayWatcher watcher(*scene);
  for (int i = 0; i < 600 && !watcher.playOpen(); ++i) {
    scene->Step(1.0f / 60);
    watcher.Check();
  }
  eng::AudioLog::Instance().Clear();
  return scene;
}

void BM_ReadTheSceneAtRest(benchmark::State& state) {
  std::unique_ptr<eng::Scene> scene = OpenLevel();
  SceneDrawList reader;
  reader.Read(*scene);
  for (auto _ : state) benchmark::DoNotOptimize(reader.Read(*scene));
  state.counters["meshes"] = static_cast<double>(reader.list().instanceCount());
}
BENCHMARK(BM_ReadTheSceneAtRest)->Unit(benchmark::kMicrosecond);

// A tap every half second, as in the frame ratio; only the read is timed.
void BM_ReadTheSceneInPlay(benchmark::State& state) {
  std::unique_ptr<eng::Scene> scene = OpenLevel();
  SceneDrawList reader;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (i % 30 == 0) scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, (i / 30) * 2 % 21, 7 + i / 30 % 7));
    scene->Step(1.0f / 60);
    eng::AudioLog::Instance().Clear();
    ++i;
    state.ResumeTiming();
    benchmark::DoNotOptimize(reader.Read(*scene));
  }
}
BENCHMARK(BM_ReadTheSceneInPlay)->Unit(benchmark::kMicrosecond);

// Every piece in flight: each frame reads every moving piece again. The level
// is built again once its drop is over (not timed).
void ReadTheOpeningDrop(benchmark::State& state, bool afterADraw) {
  std::vector<char> sweep(afterADraw ? size_t{64} << 20 : 0);
  std::unique_ptr<eng::Scene> scene;
  std::unique_ptr<PlayWatcher> watcher;
  std::unique_ptr<SceneDrawList> reader;
  for (auto _ : state) {
    state.PauseTiming();
    if (!scene || watcher->playOpen()) {
      reader.reset();
      watcher.reset();
      scene = BuildLevel();
      watcher = std::make_unique<PlayWatcher>(*scene);
      reader = std::make_unique<SceneDrawList>();
      scene->Step(1.0f / 60);  // the level is built
      reader->Read(*scene);
    }
    if (afterADraw) {
      for (size_t at = 0; at < sweep.size(); at += 64) ++sweep[at];
      benchmark::ClobberMemory();
    }
    scene->Step(1.0f / 60);
    watcher->Check();
    eng::AudioLog::Instance().Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(reader->Read(*scene));
  }
}
void BM_ReadTheSceneInTheOpeningDrop(benchmark::State& state) { ReadTheOpeningDrop(state, false); }
BENCHMARK(BM_ReadTheSceneInTheOpeningDrop)->Unit(benchmark::kMicrosecond);
void BM_ReadTheSceneInTheOpeningDropWithColdCaches(benchmark::State& state) { ReadTheOpeningDrop(state, true); }
BENCHMARK(BM_ReadTheSceneInTheOpeningDropWithColdCaches)->Unit(benchmark::kMicrosecond);

void BM_ReadTheSceneOnce(benchmark::State& state) {
  std::unique_ptr<eng::Scene> scene = OpenLevel();
  DrawList list;
  for (auto _ : state) {
    SceneDrawList::Build(*scene, list);
    benchmark::DoNotOptimize(list.meshes[0].data());
  }
}
BENCHMARK(BM_ReadTheSceneOnce)->Unit(benchmark::kMicrosecond);

// Play as in the frame ratio, timing only the reads of frames in which the
// tree changed (a cube died, its burst and sound came or went), after a
// sweep through more memory than the caches hold, as in the window's frame.
void BM_ReadTheSceneWhereTheTreeChanged(benchmark::State& state) {
  std::vector<char> sweep(size_t{64} << 20);
  std::unique_ptr<eng::Scene> scene;
  std::unique_ptr<SceneDrawList> reader;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (;;) {
      if (!scene || i > 1200) {
        reader.reset();
        scene = OpenLevel();
        reader = std::make_unique<SceneDrawList>();
        reader->Read(*scene);
        i = 0;
      }
      if (i % 30 == 0) scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, (i / 30) * 2 % 21, 7 + i / 30 % 7));
      const uint64_t tree = scene->structureVersion();
      scene->Step(1.0f / 60);
      eng::AudioLog::Instance().Clear();
      ++i;
      if (scene->structureVersion() != tree) break;
      reader->Read(*scene);
    }
    for (size_t at = 0; at < sweep.size(); at += 64) ++sweep[at];
    benchmark::ClobberMemory();
    state.ResumeTiming();
    benchmark::DoNotOptimize(reader->Read(*scene));
  }
}
BENCHMARK(BM_ReadTheSceneWhereTheTreeChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
