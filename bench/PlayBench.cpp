// A 21 x 21 level played headless in the real play scene: build, opening drop,
// then slides until the board is cleared or 40 taps were made. Reported as game
// seconds and frames per second of wall time, and the game step's own share
// (Scene::Step, without the harness's rest test) per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"

#include "bench/BenchLevels.h"

namespace {

using Clock = std::chrono::steady_clock;

// The thread's own processor time: on a busy machine, wall time also counts
// the waits for a core.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<setup::PlaySession> OpenBigLevel(const std::string& level) {
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions opt;
  opt.levelText = level;
  auto session = std::make_unique<setup::PlaySession>(opt);
  session->RunUntilPlayOpens();
  return session;
}

// Plays one frame and adds the wall time of the game step alone.
void TimedStep(setup::PlaySession& s, double& stepSeconds, double& steps) {
  auto t0 = Clock::now();
  s.Step();
  stepSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  ++steps;
}

// As PlaySession::TapCell then RunUntilRest(10), with the step timed (and
// the press's own frame apart, when asked).
void TapToRest(setup::PlaySession& s, int row, int col, double& stepSeconds, double& steps,
               double* pressSeconds = nullptr) {
  s.QueueTapCell(row, col);
  const double before = stepSeconds;
  TimedStep(s, stepSeconds, steps);
  if (pressSeconds) *pressSeconds += stepSeconds - before;
  const double end = s.scene().time() + 10;
  while (!s.AtRest() && s.scene().time() < end) TimedStep(s, stepSeconds, steps);
}

// The taps of a game on the big level: the next arrow cube on a fixed walk
// over the board, at most 40 of them. False when the game is over.
struct TapWalk {
  int r = 0, c = 0, taps = 0;
  bool Next(const SlidingCal& board, int& row, int& col) {
    for (; r < 21 && taps < 40 && board.cubenum > 0; ++r, c = (r * 5) % 21) {
      for (; c < 21; c += 4) {
        if (board.maptype[r][c] < 1 || board.maptype[r][c] > 4) continue;
        row = r;
        col = c;
        c += 4;
        ++taps;
        return true;
      }
    }
    return false;
  }
};

void BM_Play21x21(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Store::Instance().Open(std::filesystem::temp_directory_path() / "arrowcubes-bench-store.txt");
  const std::string level = benchlevels::Full21x21();
  double gameSeconds = 0, frames = 0, stepSeconds = 0, steps = 0;
  size_t stepped = 0, pressed = 0;
  for (auto _ : state) {
    auto session = OpenBigLevel(level);
    stepped = session->scene().steppedComponentCount();
    pressed = session->scene().pointerDownComponentCount();
    SlidingCal* board = SlidingCal::GetInstance();
    TapWalk walk;
    int row = 0, col = 0;
    while (walk.Next(*board, row, col)) TapToRest(*session, row, col, stepSeconds, steps);
    gameSeconds += session->scene().time();
    frames += static_cast<double>(session->scene().frameCount());
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames_per_wall_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["step_us"] = benchmark::Counter(steps > 0 ? stepSeconds * 1e6 / steps : 0);
  // Of the level's components, those that the frame calls (after the opening drop).
  state.counters["stepped"] = benchmark::Counter(static_cast<double>(stepped));
  state.counters["take_press"] = benchmark::Counter(static_cast<double>(pressed));
}
BENCHMARK(BM_Play21x21)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tap's whole cost on the big level: the press, the slide or bump it
// starts, and every frame until the board rests again. A new game is built,
// untimed, when the walk is over.
void BM_Tap21x21(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Store::Instance().Open(std::filesystem::temp_directory_path() / "arrowcubes-bench-store.txt");
  const std::string level = benchlevels::Full21x21();
  std::unique_ptr<setup::PlaySession> session;
  TapWalk walk;
  double stepSeconds = 0, steps = 0, pressSeconds = 0;
  for (auto _ : state) {
    int row = 0, col = 0;
    if (!session || !walk.Next(*SlidingCal::GetInstance(), row, col)) {
      state.PauseTiming();
      session.reset();
      session = OpenBigLevel(level);
      walk = TapWalk{};
      walk.Next(*SlidingCal::GetInstance(), row, col);
      state.ResumeTiming();
    }
    TapToRest(*session, row, col, stepSeconds, steps, &pressSeconds);
  }
  state.counters["press_frame_us"] = benchmark::Counter(pressSeconds * 1e6 / static_cast<double>(state.iterations()));
  state.counters["frames_per_tap"] = benchmark::Counter(steps / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Tap21x21)->Unit(benchmark::kMillisecond)->UseRealTime();

// The opening drop of the big level alone: every piece falls into its cell
// and turns, frame by frame, until play opens. Per frame of the drop.
void BM_OpeningDrop21x21(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Store::Instance().Open(std::filesystem::temp_directory_path() / "arrowcubes-bench-store.txt");
  const std::string level = benchlevels::Full21x21();
  double frames = 0, seconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameData::GetInstance()->Reset();
    setup::PlaySceneOptions opt;
    opt.levelText = level;
    auto session = std::make_unique<setup::PlaySession>(opt);
    session->Step();  // the level is built
    state.ResumeTiming();
    const uint64_t before = session->scene().frameCount();
    auto t0 = Clock::now();
    const double c0 = ThreadCpuSeconds();
    session->RunUntilPlayOpens();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    cpuSeconds += ThreadCpuSeconds() - c0;
    frames += static_cast<double>(session->scene().frameCount() - before);
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
  state.counters["frame_us"] = benchmark::Counter(frames > 0 ? seconds * 1e6 / frames : 0);
  state.counters["frame_cpu_us"] = benchmark::Counter(frames > 0 ? cpuSeconds * 1e6 / frames : 0);
}
BENCHMARK(BM_OpeningDrop21x21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
