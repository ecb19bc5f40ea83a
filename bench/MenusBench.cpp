// What the menus add to a frame: a press on a full 21 x 21 arrow board, where
// every piece asks whether the press may act (and whether it landed on a
// control); the interface walked as sim's --ui and the window's
// --print-ui-pixels walk it, with the chooser's chapter page open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/setup/PlaySession.h"
#include "app/setup/UiPaths.h"
#include "board/SlidingCal.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"

namespace {

// Arrow cubes in every cell; the press lands beside the board, so every piece
// asks and none acts, and every frame is the same.
std::string FullBoard() {
  std::string text = "bench";
  for (int r = 0; r < 21; ++r) {
    text += "\nr" + std::to_string(r);
    for (int c = 0; c < 21; ++c) text += "," + std::to_string(1 + (r + c) % 4);
  }
  return text;
}

std::unique_ptr<setup::PlaySession> Session() {
  eng::Log::SetEcho(false);
  eng::Store::Instance().Open(std::filesystem::temp_directory_path() / "arrowcubes-bench-store.txt");
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions opt;
  opt.levelText = FullBoard();
  auto session = std::make_unique<setup::PlaySession>(opt);
  session->RunUntilPlayOpens();
  return session;
}

void BM_PressOnAFullBoard(benchmark::State& state) {
  auto session = Session();
  const eng::Vec2 beside{4, static_cast<float>(session->scene().screenHeight() - 4)};
  const int cubes = SlidingCal::GetInstance()->cubenum;
  for (auto _ : state) {
    session->scene().input().QueueTap(beside);
    session->Step();
  }
  if (SlidingCal::GetInstance()->cubenum != cubes || SlidingCal::GetInstance()->isplayaction)
    state.SkipWithError("the press moved something");
  state.counters["pieces"] = cubes;
}
BENCHMARK(BM_PressOnAFullBoard)->Unit(benchmark::kMicrosecond);

void BM_ListTheInterfaceWithTheChapterPageOpen(benchmark::State& state) {
  auto session = Session();
  ChooseLevel* chooser = session->scene().FindObjectOfType<ChooseLevel>(true);
  chooser->gameObject()->SetActive(true);
  chooser->StartChange(1);
  size_t n = 0;
  for (auto _ : state) {
    std::vector<setup::UiEntry> all = setup::ListUi(session->scene());
    n = all.size();
    benchmark::DoNotOptimize(all);
  }
  state.counters["elements"] = static_cast<double>(n);
}
BENCHMARK(BM_ListTheInterfaceWithTheChapterPageOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
