#include "engine/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kHeader = "# arrowcubes store 1";

// Keys are written with %XX for bytes that would break the line format.
std::string EscapeKey(std::string_view k) {
  std::string out;
  for (unsigned char c : k) {
    if (c <= ' ' || c == '%' || c == 127) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool UnescapeKey(std::string_view k, std::string& out) {
  out.clear();
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] != '%') {
      out += k[i];
      continue;
    }
    if (i + 2 >= k.size()) return false;
    int v = 0;
    auto r = std::from_chars(k.data() + i + 1, k.data() + i + 3, v, 16);
    if (r.ec != std::errc() || r.ptr != k.data() + i + 3) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return !out.empty();
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

Store& Store::Instance() {
  static Store s;
  return s;
}

fs::path Store::DefaultPath() {
  if (const char* env = std::getenv("ARROWCUBES_STORE"); env && *env) return env;
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = fs::temp_directory_path();
  }
  return base / "arrowcubes" / "store.txt";
}

void Store::Open(const fs::path& path) {
  path_ = path;
  open_ = true;
  Load();
}

const fs::path& Store::path() {
  EnsureOpen();
  return path_;
}

void Store::EnsureOpen() {
  if (!open_) Open(DefaultPath());
}

void Store::Load() {
  values_.clear();
  damaged_ = backedUp_ = unreadable_ = false;
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;  // a fresh install
  std::ifstream in(path_, std::ios::binary);
  if (!in || fs::is_directory(path_, ec)) {
    std::string why = fs::is_directory(path_, ec) ? "it is a folder" : std::strerror(errno);
    Log::Write("store " + path_.string() + ": cannot read (" + why + "); progress will not be saved this time");
    damaged_ = unreadable_ = true;
    return;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t sp = line.rfind(' ');
    std::string key;
    int value = 0;
    bool ok = sp != std::string::npos && sp > 0 && UnescapeKey(std::string_view(line).substr(0, sp), key);
    if (ok) {
      const char* b = line.data() + sp + 1;
      const char* e = line.data() + line.size();
      auto r = std::from_chars(b, e, value);
      ok = b != e && r.ec == std::errc() && r.ptr == e;
    }
    if (!ok) {
      Log::Write("store " + path_.string() + " line " + std::to_string(lineNo) + ": cannot read \"" +
                 line.substr(0, 80) + "\", skipped");
      damaged_ = true;
      continue;
    }
    values_[key] = value;
  }
  if (in.bad()) {
    Log::Write("store " + path_.string() + ": read error; progress will not be saved this time");
    damaged_ = unreadable_ = true;
  }
}

int Store::GetInt(std::string_view key, int fallback) {
  EnsureOpen();
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Store::HasKey(std::string_view key) {
  EnsureOpen();
  return values_.find(key) != values_.end();
}

void Store::SetInt(std::string_view key, int value) {
  EnsureOpen();
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  Save();
}

void Store::DeleteKey(std::string_view key) {
  EnsureOpen();
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Save();
}

void Store::DeleteAll() {
  EnsureOpen();
  values_.clear();
  Save();
}

void Store::Save() {
  if (unreadable_) return;  // never overwrite a file we could not read
  std::error_code ec;
  if (!path_.parent_path().empty()) fs::create_directories(path_.parent_path(), ec);
  if (damaged_ && !backedUp_) {
    fs::path bad = path_;
    bad += ".corrupt";
    fs::copy_file(path_, bad, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      Log::Write("store " + path_.string() + ": cannot keep the damaged file (" + ec.message() +
                 "); progress will not be saved this time");
      return;
    }
    Log::Write("store " + path_.string() + ": damaged file kept as " + bad.string());
    backedUp_ = true;
  }

  std::ostringstream out;
  out << kHeader << '\n';
  for (auto& [k, v] : values_) out << EscapeKey(k) << ' ' << v << '\n';
  std::string data = out.str();

  fs::path tmp = path_;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Write("store " + path_.string() + ": cannot write (" + std::strerror(errno) + ")");
    return;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    Log::Write("store " + path_.string() + ": cannot write (" + std::strerror(errno) + ")");
    ::unlink(tmp.c_str());
    return;
  }
  // The rename itself must reach the disk too.
  int dfd = ::open(path_.parent_path().empty() ? "." : path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (afterWrite_) afterWrite_(path_);
}

}  // namespace eng
