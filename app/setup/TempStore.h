// A store file in a fresh temporary folder, removed with it: for runs that must
// never touch a player's progress (sim, screenshots).
#pragma once

#include <filesystem>
#include <string>

namespace setup {

class TempStore {
 public:
  explicit TempStore(const std::string& prefix = "arrowcubes");
  ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;
  std::filesystem::path file() const { return dir_ / "store.txt"; }

 private:
  std::filesystem::path dir_;
};

}  // namespace setup
