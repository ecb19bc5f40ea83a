// Tests never touch a player's saved progress: the store goes to a fresh
// temporary file before any test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ads/AdData.h"
#include "engine/Log.h"
#include "engine/Store.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("arrowcubes-tests-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ::setenv("ARROWCUBES_STORE", (dir / "store.txt").c_str(), 1);
  eng::Store::Instance().Open(dir / "store.txt");
  // Nor a player's settings: the user config folder is an empty one of our own.
  fs::create_directories(dir / "config");
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  eng::Log::SetEcho(std::getenv("ARROWCUBES_LOG_ECHO") != nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  // The advertising stand-in works on a thread of its own: stopped here, it
  // cannot post to the main-thread queue while the program's statics go.
  AdData::GetInstance()->Reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return rc;
}
