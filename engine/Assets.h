// Files shipped with the game, read from the assets folder by relative path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Assets {
 public:
  // The folder, in this order: SetRoot(), $ARROWCUBES_ASSETS, "assets" beside the
  // executable, the source tree's assets folder.
  static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path root);
  // The whole text of a shipped file. A path that leaves the assets folder, or a
  // file that cannot be read, throws eng::Error naming the path.
  static std::string LoadFile(std::string_view relativePath);
  // The same for a file anywhere (a level file given on the command line).
  static std::string ReadTextFile(const std::filesystem::path& path);
};

}  // namespace eng
