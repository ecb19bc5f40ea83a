// Level text along the whole road of a level, in both modes: the parse, the
// build, the opening drop, a few taps and the rest after them. Beyond not
// crashing, the board must stay whole: every code that the rules read as a
// piece has its piece, and the count of cubes is the count of their cells; and
// the search model refuses a text exactly when the game does, with the same
// message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "levels/ArrowModel.h"
#include "levels/LightModel.h"
#include "lightmode/LightRule.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken board: %s\n", what);
  std::abort();
}

bool IsPiece(int code) { return (code >= 1 && code <= 9) || code == 11; }

void CheckBoard() {
  SlidingCal* b = SlidingCal::GetInstance();
  Check(static_cast<int>(b->maptype.size()) == b->maxrow, "rows of the grid");
  int cubes = 0;
  for (int r = 0; r < b->maxrow; ++r) {
    Check(static_cast<int>(b->maptype[r].size()) == b->maxcol, "columns of the grid");
    for (int c = 0; c < b->maxcol; ++c) {
      const int code = b->maptype[r][c];
      if (!IsPiece(code)) continue;
      const eng::GameObject* piece = b->mapgo[r][c].get();
      Check(piece && !piece->isDestroyed(), "a cell code without its piece");
      cubes += code <= 4;
    }
  }
  Check(b->cubenum == cubes, "the count of cubes");
}

void CheckLightBoard() {
  const LightRule* b = LightRule::GetInstance();
  Check(static_cast<int>(b->maptype.size()) == b->maxrow, "rows of the light grid");
  int cubes = 0;
  for (int r = 0; r < b->maxrow; ++r) {
    Check(static_cast<int>(b->maptype[r].size()) == b->maxcol, "columns of the light grid");
    for (int c = 0; c < b->maxcol; ++c) {
      const int code = b->maptype[r][c];
      Check(code >= 0 && code <= 5, "a camp outside 0 to 5");
      if (code == 0) continue;
      const eng::GameObject* cube = b->maptr[r][c].get();
      Check(cube && !cube->isDestroyed(), "a camp without its cube");
      ++cubes;
    }
  }
  Check(b->cubenum == cubes, "the count of light cubes");
}

// The game's refusal and the model's are one: both read through one reader.
template <class Parse>
void CheckSameRefusal(const eng::Scene& scene, Parse parse) {
  std::string modelSays;
  try {
    parse();
  } catch (const eng::Error& e) {
    modelSays = e.what();
  }
  const std::string gameSays = scene.errors().empty() ? "" : scene.errors()[0];
  Check(modelSays == gameSays, "the game and the search model read the text differently");
}

void PlayLight(const std::string& text) {
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->SetGameMode(2);
  setup::PlaySceneOptions opt;
  opt.levelText = text;
  opt.levelSource = "fuzz";
  setup::PlaySession session(opt);
  session.Step();
  CheckSameRefusal(session.scene(), [&] { model::ParseLightLevel(text, "fuzz"); });
  if (!session.scene().errors().empty()) return;
  CheckLightBoard();
  LightRule* b = LightRule::GetInstance();
  int taps = 0;
  for (int r = 0; r < b->maxrow && taps < 3; ++r)
    for (int c = 0; c < b->maxcol && taps < 3; ++c) {
      if (b->maptype[r][c] < 2) continue;
      session.TapCell(r, c);
      session.RunUntilRest(10);
      ++taps;
      CheckLightBoard();
    }
  Check(session.scene().errors().empty(), "an error in play of a light level that built");
  GameData::GetInstance()->Reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  // A win saves progress: never into a player's store.
  const char* shm = "/dev/shm";
  static std::filesystem::path dir =
      std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
  dir /= "arrowcubes-fuzz-level-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  eng::Store::Instance().Open(dir / "store.txt");
  return 0;
}

void PlayArrow(const std::string& text) {
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions opt;
  opt.levelText = text;
  opt.levelSource = "fuzz";
  setup::PlaySession session(opt);
  session.Step();
  CheckSameRefusal(session.scene(), [&] { model::ParseArrowLevel(text, "fuzz"); });
  if (!session.scene().errors().empty()) return;  // refused, with its message
  CheckBoard();
  if (!session.RunUntilPlayOpens(5)) return;
  CheckBoard();

  SlidingCal* b = SlidingCal::GetInstance();
  int taps = 0;
  for (int r = 0; r < b->maxrow && taps < 3; ++r)
    for (int c = 0; c < b->maxcol && taps < 3; ++c) {
      if (!IsPiece(b->maptype[r][c])) continue;
      session.TapCell(r, c);
      session.RunUntilRest(10);
      ++taps;
      CheckBoard();
    }
  Check(session.scene().errors().empty(), "an error in play of a level that built");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::Clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  PlayArrow(text);
  PlayLight(text);
  return 0;
}
