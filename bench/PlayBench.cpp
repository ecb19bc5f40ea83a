// A 21 x 21 level played headless in the real play scene: build, opening drop,
// then slides until the board is cleared or 40 taps were made. Reported as game
// seconds and frames per second of wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "flow/GameData.h"

namespace {

std::string BigLevel() {
  std::string text = "bench";
  for (int c = 0; c < 21; ++c) text += ",c" + std::to_string(c);
  for (int r = 0; r < 21; ++r) {
    text += "\nr" + std::to_string(r);
    for (int c = 0; c < 21; ++c) {
      int v = 1 + (r * 7 + c * 3 + (r * c) % 5) % 4;
      if ((r * 13 + c * 5) % 37 == 0) v = 5;
      if ((r * 11 + c * 17) % 53 == 0) v = 11;
      text += "," + std::to_string(v);
    }
  }
  return text;
}

void BM_Play21x21(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Store::Instance().Open(std::filesystem::temp_directory_path() / "arrowcubes-bench-store.txt");
  const std::string level = BigLevel();
  double gameSeconds = 0, frames = 0;
  for (auto _ : state) {
    GameData::GetInstance()->Reset();
    setup::PlaySceneOptions opt;
    opt.levelText = level;
    setup::PlaySession session(opt);
    session.RunUntilPlayOpens();
    SlidingCal* board = SlidingCal::GetInstance();
    int taps = 0;
    for (int r = 0; r < 21 && taps < 40 && board->cubenum > 0; ++r)
      for (int c = (r * 5) % 21; c < 21 && taps < 40 && board->cubenum > 0; c += 4) {
        if (board->maptype[r][c] < 1 || board->maptype[r][c] > 4) continue;
        session.TapCell(r, c);
        session.RunUntilRest(10);
        ++taps;
      }
    gameSeconds += session.scene().time();
    frames += static_cast<double>(session.scene().frameCount());
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames_per_wall_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Play21x21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
