/*
 * Locates the assets folder and reads whole files from it, or from a path given outright. LoadFile
 * checks the relative path and joins it to Root(), ReadTextFile opens the file and checks its kind
 * and size, and ReadAll drains the descriptor. The folder is worked out afresh at each call, so a
 * later SetRoot takes effect at the next load.
 */
#include "engine/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file of data";
}

// Where the link cannot be read the result is empty, and Root() then looks for "assets" relative
// to the working directory.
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
  // The "maps" subfolder is the test, so a folder that merely has the right name falls through to
  // the compiled-in default.
  if (fs::is_directory(beside / "maps", ec)) return beside;
  return ARROWCUBES_SOURCE_ASSETS;
}

std::string Assets::ReadAll(int fd, const std::string& name, size_t limit) {
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal arrived before any data did; nothing is lost, so the read is simply repeated.
      if (errno == EINTR) continue;
      throw Error("cannot read " + name + ": " + std::strerror(errno) + " after " +
                  std::to_string(text.size()) + " bytes");
    }
    if (n == 0) return text;
    // Checked before appending, so the text never outgrows the limit: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 throw. ReadTextFile's size check does not replace this, since a
    // file can grow while it is read.
    if (text.size() + static_cast<size_t>(n) > limit)
      throw Error("cannot read " + name + ": larger than " + std::to_string(limit) + " bytes");
    text.append(buf, static_cast<size_t>(n));
  }
}

std::string Assets::ReadTextFile(const fs::path& path, size_t limit) {
  // Without blocking: opening a FIFO for reading would wait for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw Error("cannot read " + path.string() + ": " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks below hold for the very file that
  // is read.
  if (::fstat(fd, &st) != 0) throw Error("cannot read " + path.string() + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw Error("cannot read " + path.string() + ": it is a folder");
  if (!S_ISREG(st.st_mode))
    throw Error("cannot read " + path.string() + ": not a regular file (" + KindOf(st.st_mode) + ")");
  if (static_cast<uint64_t>(st.st_size) > limit)
    throw Error("cannot read " + path.string() + ": larger than " + std::to_string(limit) + " bytes");
  // A regular file never blocks; the flag only mattered for the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return ReadAll(fd, path.string(), limit);
}

bool Assets::Exists(std::string_view relativePath) {
  std::error_code ec;
  return fs::is_regular_file(Root() / fs::path(relativePath), ec);
}

std::string Assets::LoadFile(std::string_view relativePath, size_t limit) {
  fs::path rel(relativePath);
  // Shipped files only: no absolute paths, no way out of the folder.
  if (rel.is_absolute() || rel.empty()) throw Error("bad asset path \"" + std::string(relativePath) + "\"");
  // Parts are compared whole: "maps/../x" is refused, while a name such as "a..b" passes.
  for (const auto& part : rel)
    if (part == "..") throw Error("bad asset path \"" + std::string(relativePath) + "\"");
  return ReadTextFile(Root() / rel, limit);
}

}  // namespace eng
