// Undo on a full 21 x 21 arrow level after 60 counted taps:
// the level built again and the 59 kept taps played through the frame loop,
// without drawing. Reported as the wall time from the press to the board at
// rest again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "app/setup/PlayHelp.h"
#include "app/setup/PlaySession.h"
#include "app/setup/UiPaths.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "levels/ArrowModel.h"

#include "bench/BenchLevels.h"

namespace {

void BM_UndoAfter60TapsOn21x21(benchmark::State& state) {
  const std::string level = benchlevels::Full21x21();
  for (auto _ : state) {
    state.PauseTiming();
    GameData::GetInstance()->Reset();
    setup::PlaySceneOptions opt;
    opt.levelText = level;
    setup::PlaySession s(opt);
    s.RunUntilPlayOpens();
    setup::PlayHelp* help = s.scene().FindObjectOfType<setup::PlayHelp>(true);
    // Taps that change something, picked on the model of the same board.
    model::ArrowBoard mirror(model::ParseArrowLevel(level, "level"));
    std::mt19937 rng(61);
    for (int tries = 0; tries < 3000 && help->taps() < 60 && !mirror.won(); ++tries) {
      std::vector<model::ArrowMove> moves = mirror.Moves();
      if (moves.empty()) break;
      const model::ArrowMove m = moves[rng() % moves.size()];
      const int before = help->taps();
      s.TapCell(m.row, m.col);
      s.RunUntilRest();
      // A cell under the bottom bar takes no tap.
      if (help->taps() > before) mirror.Tap(m.row, m.col);
    }
    std::optional<setup::UiEntry> undo = setup::FindUi(s.scene(), "undoBtn");
    state.counters["taps"] = help->taps();
    state.ResumeTiming();
    s.scene().input().QueueTap(setup::PressPoint(s.scene(), *undo));
    s.Step();
    s.RunUntilRest();
    benchmark::DoNotOptimize(help->taps());
  }
}
BENCHMARK(BM_UndoAfter60TapsOn21x21)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
