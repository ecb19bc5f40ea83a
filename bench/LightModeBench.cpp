// One release of the pointer on the largest light-mode board: 21 x 21 cubes,
// all but the middle one tappable, each casting its own ray through the
// pointer (the camp cube's tap test). The release lands on the dark middle
// cube, so the board stays as it is from one release to the next. An idle
// frame of the same scene is measured beside it: the difference is the cost
// of the release.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/setup/PlaySession.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "lightmode/LightRule.h"

namespace {

std::string FullBoard() {
  std::string text = "bench";
  for (int c = 0; c < 21; ++c) text += ",c" + std::to_string(c);
  for (int r = 0; r < 21; ++r) {
    text += "\nr" + std::to_string(r);
    for (int c = 0; c < 21; ++c) text += "," + std::to_string(r == 10 && c == 10 ? 1 : 2 + (r * 3 + c) % 4);
  }
  return text;
}

std::unique_ptr<setup::PlaySession> Board() {
  eng::Log::SetEcho(false);
  eng::Store::Instance().Open(std::filesystem::temp_directory_path() / "arrowcubes-bench-store.txt");
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->nowgamemode = 2;
  setup::PlaySceneOptions opt;
  opt.levelText = FullBoard();
  auto session = std::make_unique<setup::PlaySession>(opt);
  session->RunUntilPlayOpens();
  return session;
}

void BM_LightModeRelease(benchmark::State& state) {
  auto session = Board();
  const eng::Vec2 middle = session->CellScreenPoint(10, 10);
  const int before = LightRule::GetInstance()->cubenum;
  for (auto _ : state) {
    session->scene().input().QueueTap(middle);
    session->Step();
  }
  if (LightRule::GetInstance()->cubenum != before) state.SkipWithError("a release removed a cube");
  state.counters["tappable_cubes"] = before - 1;
}
BENCHMARK(BM_LightModeRelease)->Unit(benchmark::kMicrosecond);

void BM_LightModeIdleFrame(benchmark::State& state) {
  auto session = Board();
  for (auto _ : state) session->Step();
}
BENCHMARK(BM_LightModeIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
