// The exact player models on the shipped arrow level with the most boards to
// reach (level 64), as `levels --report` works them out, and on today's daily
// level of each mode, as the phone makes it when the player opens the page.
#include <benchmark/benchmark.h>

#include "board/LocalData.h"
#include "engine/Assets.h"
#include "levels/ArrowModel.h"
#include "levels/DailyLevel.h"
#include "levels/PlayerModels.h"

namespace {

void BM_PlayersOfLevel64(benchmark::State& state) {
  const model::ArrowGrid grid =
      model::ParseArrowLevel(eng::Assets::LoadFile(LocalData::PathFor("map", 64)), "level 64");
  long boards = 0;
  for (auto _ : state) boards = model::MeasureArrowPlayers(grid, 3000000).level.boards;
  state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(BM_PlayersOfLevel64)->Unit(benchmark::kMillisecond);

void BM_DailyLevel(benchmark::State& state) {
  const model::Date saturday = model::ParseDate("2026-12-26");
  for (auto _ : state) benchmark::DoNotOptimize(model::MakeDailyLevel(saturday, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DailyLevel)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
