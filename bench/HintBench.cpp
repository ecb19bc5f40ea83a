// The hint search from mid-game boards of the ten shipped arrow levels with
// the longest winning lines (HintBoards.h), each searched from scratch (no
// cache). Reports the median, the 99th percentile and the worst time of one
// answer, and how long the frame slices of the same searches run as the
// browser runs them take. The same figures in WebAssembly: bench/web/hint_ratio.sh.
#include <benchmark/benchmark.h>

#include "bench/HintBoards.h"

namespace {

void BM_HintFromMidGameBoards(benchmark::State& state) {
  static const std::vector<hintbench::Rooms> boards = hintbench::MidGameBoards();
  hintbench::Figures f;
  for (auto _ : state) {
    f = hintbench::Measure(boards);
    benchmark::DoNotOptimize(f.ms.data());
  }
  state.counters["boards"] = static_cast<double>(f.ms.size());
  state.counters["median_ms"] = hintbench::At(f.ms, 0.5);
  state.counters["p99_ms"] = hintbench::At(f.ms, 0.99);
  state.counters["worst_ms"] = hintbench::At(f.ms, 1);
  state.counters["slice_p99_ms"] = hintbench::At(f.slices, 0.99);
  state.counters["slice_worst_ms"] = hintbench::At(f.slices, 1);
  state.counters["shortest"] = f.shortest;
  state.counters["any_line"] = f.anyLine;
  state.counters["no_win"] = f.none;
  state.counters["undecided"] = f.undecided;
}
BENCHMARK(BM_HintFromMidGameBoards)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
