// Level text along the whole road of a level: the parse, the build, the
// opening drop, a few taps and the rest after them. Beyond not crashing, the
// board must stay whole: every code that the rules read as a piece has its
// piece, and the count of cubes is the count of their cells.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameData::GetInstance()->Reset();
  eng::Log::Clear();
  setup::PlaySceneOptions opt;
  opt.levelText = std::string(reinterpret_cast<const char*>(data), size);
  opt.levelSource = "fuzz";
  setup::PlaySession session(opt);
  session.Step();
  if (!session.scene().errors().empty()) return 0;  // refused, with its message
  CheckBoard();
  if (!session.RunUntilPlayOpens(5)) return 0;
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
  return 0;
}
