// The game step alone on the 21 x 21 level of the frame benchmark, in play
// with a tap every half second: the same program built natively and for
// WebAssembly (run under node), so that tests/web/step_ratio.sh can print
// how much slower the module steps. Games played first, not timed, warm both
// up: the module runs in the engine's quick first code until each function is
// found hot, which takes it some ten games (a minute and a half of play).
// Prints one JSON line.
//
//   arrowcubes_step_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "app/platform/web/FrameBench.h"
#include "app/setup/PlaySession.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "flow/GameData.h"

namespace {

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (rounds < 1 || rounds > 1000) {
    std::fprintf(stderr, "arrowcubes_step_bench: ROUNDS is a number from 1 to 1000, not \"%s\"\n", argv[1]);
    return 2;
  }
  eng::Log::SetEcho(false);
  using Clock = std::chrono::steady_clock;
  std::vector<double> perStep;  // microseconds, one value per batch of 30 steps
  try {
    constexpr int kWarmUpGames = 10;
    for (int round = -kWarmUpGames; round < rounds; ++round) {
      GameData::GetInstance()->Reset();
      setup::PlaySceneOptions o;
      o.screenWidth = 540;
      o.screenHeight = 960;
      o.levelText = arrowcubes::platform::FrameBenchLevel();
      setup::PlaySession session(o);
      if (!session.RunUntilPlayOpens()) throw std::runtime_error("play never opened on the 21 x 21 level");
      eng::Scene& scene = session.scene();
      for (int batch = 0; batch < 12; ++batch) {
        scene.input().QueueTap(session.CellScreenPoint(batch * 2 % 21, 7 + batch % 7));
        auto t0 = Clock::now();
        for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60);
        if (round >= 0) perStep.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 30);
        eng::AudioLog::Instance().Clear();
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arrowcubes_step_bench: %s\n", e.what());
    return 1;
  }
  std::printf("{\"stepUs\":%.3f,\"batches\":%zu}\n", Median(perStep), perStep.size());
  return 0;
}
