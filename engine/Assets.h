// Files shipped with the game, read from the assets folder by relative path.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Assets {
 public:
  // Far above any real file (the interface font is 5 MB); a larger file is
  // refused before it can take the memory.
  static constexpr size_t kMaxFileSize = 32u << 20;
  // The same for a level file or the level table, which are a few kilobytes.
  static constexpr size_t kMaxLevelFileSize = 1u << 20;

  // The folder, in this order: SetRoot(), $ARROWCUBES_ASSETS, "assets" beside the
  // executable, the source tree's assets folder.
  static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path root);
  // The whole text of a shipped file. A path that leaves the assets folder, or a
  // file that cannot be read, throws eng::Error naming the path.
  static std::string LoadFile(std::string_view relativePath, size_t limit = kMaxFileSize);
  // Whether the shipped file is there (a regular file).
  static bool Exists(std::string_view relativePath);
  // The same for a file anywhere (a level file given on the command line). A
  // folder, anything but a regular file (a named pipe, a device: refused
  // without waiting on it), a file larger than `limit` and a read that fails
  // on the way throw eng::Error: a shorter text is never returned as if it
  // were the whole.
  static std::string ReadTextFile(const std::filesystem::path& path, size_t limit = kMaxFileSize);
  // Reads an open descriptor to its end, by the same rules; `name` is for the message.
  static std::string ReadAll(int fd, const std::string& name, size_t limit = kMaxFileSize);
};

}  // namespace eng
