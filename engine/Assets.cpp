#include "engine/Assets.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Error.h"

#ifndef ARROWCUBES_SOURCE_ASSETS
#define ARROWCUBES_SOURCE_ASSETS "assets"
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {
fs::path& Override() {
  static fs::path p;
  return p;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}
}  // namespace

void Assets::SetRoot(fs::path root) { Override() = std::move(root); }

fs::path Assets::Root() {
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("ARROWCUBES_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path beside = ExecutableDir() / "assets";
  if (fs::is_directory(beside / "maps", ec)) return beside;
  return ARROWCUBES_SOURCE_ASSETS;
}

std::string Assets::ReadTextFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path.string() + ": " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw Error("cannot read " + path.string() + ": read error");
  return ss.str();
}

std::string Assets::LoadFile(std::string_view relativePath) {
  fs::path rel(relativePath);
  // Shipped files only: no absolute paths, no way out of the folder.
  if (rel.is_absolute() || rel.empty()) throw Error("bad asset path \"" + std::string(relativePath) + "\"");
  for (const auto& part : rel)
    if (part == "..") throw Error("bad asset path \"" + std::string(relativePath) + "\"");
  return ReadTextFile(Root() / rel);
}

}  // namespace eng
