// The hint benchmark's figures (bench/HintBoards.h) as one JSON line: the same
// program built natively and for WebAssembly (run under node), so that
// bench/web/hint_ratio.sh can print both builds' figures side by side.
//
//   arrowcubes_hint_bench
#include <cstdio>
#include <exception>

#include "bench/HintBoards.h"
#include "engine/Log.h"

int main() {
  eng::Log::SetEcho(false);
  try {
    const std::vector<hintbench::Rooms> boards = hintbench::MidGameBoards();
    // The first pass pays the module's warm-up (its code compiled again
    // optimized, its memory grown): told apart, the figures are the second's.
    const hintbench::Figures cold = hintbench::Measure(boards);
    const hintbench::Figures f = hintbench::Measure(boards);
    std::printf(
        "{\"boards\":%zu,\"medianMs\":%.3f,\"p99Ms\":%.3f,\"worstMs\":%.3f,\"slices\":%zu,\"sliceMedianMs\":%.3f,"
        "\"sliceP99Ms\":%.3f,\"sliceWorstMs\":%.3f,\"slicesMost\":%d,\"shortest\":%d,\"anyLine\":%d,\"noWin\":%d,"
        "\"undecided\":%d,\"coldWorstMs\":%.3f,\"coldSliceWorstMs\":%.3f}\n",
        f.ms.size(), hintbench::At(f.ms, 0.5), hintbench::At(f.ms, 0.99), hintbench::At(f.ms, 1), f.slices.size(),
        hintbench::At(f.slices, 0.5), hintbench::At(f.slices, 0.99), hintbench::At(f.slices, 1), f.slicesMost,
        f.shortest, f.anyLine, f.none, f.undecided, hintbench::At(cold.ms, 1), hintbench::At(cold.slices, 1));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arrowcubes_hint_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
