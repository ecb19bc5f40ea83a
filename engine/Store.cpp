#include "engine/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Escape.h"
#include "engine/Log.h"
#include "engine/WholeNumber.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kHeader = "# arrowcubes store 1";
// The first byte also when it is '#' (the line would read as a comment) or
// above 127 (a byte-order mark an editor put in front would pass as a key).
bool MustEscape(unsigned char c, bool first) {
  return c <= ' ' || c == '%' || c == 127 || (first && (c == '#' || c >= 128));
}

std::string EscapeKey(std::string_view k) {
  std::string out;
  for (size_t i = 0; i < k.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(k[i]);
    if (MustEscape(c, i == 0)) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not what the writer writes
}

// The key as the writer writes it, and nothing else: "%-e", "%41" or a raw
// space would read as some other key.
bool UnescapeKey(std::string_view k, std::string& out, std::string& why) {
  out.clear();
  if (k.empty()) {
    why = "no key";
    return false;
  }
  for (size_t i = 0; i < k.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(k[i]);
    if (c != '%') {
      if (MustEscape(c, i == 0)) {
        why = c >= 128 && i == 0 ? "a byte above 127 unescaped at the start (a byte-order mark?)"
                                 : "a control byte in the key";
        return false;
      }
      out += static_cast<char>(c);
      continue;
    }
    const int hi = i + 1 < k.size() ? HexDigit(k[i + 1]) : -1;
    const int lo = i + 2 < k.size() ? HexDigit(k[i + 2]) : -1;
    if (hi < 0 || lo < 0 || !MustEscape(static_cast<unsigned char>(hi * 16 + lo), i == 0)) {
      why = "a bad escape in the key";
      return false;
    }
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ParseValue(std::string_view s, int& value) {
  if (s.empty()) return false;
  size_t digits = s[0] == '-' ? 1 : 0;
  if (digits == s.size() || s[digits] < '0' || s[digits] > '9') return false;
  // The shortest form only: no "+5", "05" or "-0".
  if (s[digits] == '0' && (s.size() > digits + 1 || digits == 1)) return false;
  return ParseWholeNumber(s, value);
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

std::string Printable(std::string_view s) { return EscapeBytes(s.substr(0, 80)); }

// The lock of a read-modify-write; the kernel lets it go if the process dies.
class FileLock {
 public:
  explicit FileLock(const fs::path& file) {
    fs::path lock = file;
    lock += ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd_ < 0) {
      why_ = lock.string() + ": " + std::strerror(errno);
      return;
    }
    int rc;
    while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      why_ = lock.string() + ": " + std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& why() const { return why_; }

 private:
  int fd_ = -1;
  std::string why_;
};

// Temporary files of ours are this prefix and the six characters mkstemp puts
// in place of its X's; nothing else beside the store is ever removed.
constexpr std::string_view kTempMark = ".tmp-arrowcubes-";
constexpr size_t kTempRandom = 6;

std::string TempPattern(const std::string& name) { return name + std::string(kTempMark) + std::string(kTempRandom, 'X'); }

bool IsOurTemp(const std::string& other, const std::string& name) {
  const std::string prefix = name + std::string(kTempMark);
  if (other.size() != prefix.size() + kTempRandom || other.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < other.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(other[i]))) return false;
  return true;
}

// Writes `data` to a new temporary file of ours in `dir` and renames it to
// `target`; on any failure nothing is left behind. Returns the error, empty on success.
std::string WriteReplacing(const fs::path& dir, const std::string& name, const std::string& data,
                           const fs::path& target) {
  std::string tmp = (dir / TempPattern(name)).string();
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return std::strerror(errno);
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return std::strerror(err);
  }
  return {};
}
// The frame this thread is in (0: none). Numbers are never reused, so that a
// store read by several threads never takes one thread's frame for another's.
std::atomic<uint64_t> nextFrame{1};
thread_local uint64_t currentFrame = 0;
}  // namespace

// ---------------------------------------------------------------- format

Store::Parsed Store::Parse(std::string_view text) {
  Parsed p;
  int lineNo = 0;
  size_t from = 0;
  while (from < text.size()) {
    ++lineNo;
    size_t nl = text.find('\n', from);
    std::string_view line =
        text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    from = nl == std::string_view::npos ? text.size() : nl + 1;
    auto bad = [&](std::string why) {
      p.damage.push_back({lineNo, std::move(why) + ": \"" + Printable(line) + "\""});
    };
    // A cut-off last line may hold a cut-off number.
    if (nl == std::string_view::npos) {
      bad("no line feed at its end");
      break;
    }
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      bad("an empty line");
      continue;
    }
    size_t sp = line.find(' ');
    if (sp == std::string_view::npos) {
      bad("no value");
      continue;
    }
    std::string key, why;
    if (!UnescapeKey(line.substr(0, sp), key, why)) {
      bad(why);
      continue;
    }
    int value = 0;
    if (!ParseValue(line.substr(sp + 1), value)) {
      bad("not a 32-bit whole number");
      continue;
    }
    if (p.values.count(key)) {
      bad("the key is given twice");
      continue;
    }
    p.values.emplace(std::move(key), value);
  }
  return p;
}

std::string Store::Format(const Values& values) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [k, v] : values) {
    out += EscapeKey(k);
    out += ' ';
    out += std::to_string(v);
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------- batch

int Store::Batch::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Store::Batch::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::Batch::SetInt(std::string_view key, int value) {
  if (key.empty()) {
    Log::Write("store: an empty key cannot be saved; value " + std::to_string(value) + " dropped");
    return;
  }
  auto it = values_.find(key);
  if (it != values_.end())
    it->second = value;
  else
    values_.emplace(std::string(key), value);
}

void Store::Batch::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Store::Batch::DeleteAll() { values_.clear(); }

// ---------------------------------------------------------------- store

Store::Frame::Frame() : outer_(currentFrame) {
  currentFrame = nextFrame.fetch_add(1, std::memory_order_relaxed);
}

Store::Frame::~Frame() { currentFrame = outer_; }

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
  values_.clear();
  damaged_ = backupPending_ = unreadable_ = known_ = lockReported_ = false;
  lastId_ = FileId{};
  Refresh(Look::kForce);
}

const fs::path& Store::path() {
  EnsureOpen();
  return path_;
}

void Store::EnsureOpen() {
  if (!open_) Open(DefaultPath());
}

void Store::Report(const std::string& what) const { Log::Write("store " + path_.string() + ": " + what); }

Store::FileId Store::Stat() const {
  FileId id;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return id;
  id.exists = true;
  id.dev = static_cast<uint64_t>(st.st_dev);
  id.ino = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

void Store::Refresh(Look look) {
  if (look == Look::kInFrameOnce && currentFrame != 0 && lookedInFrame_ == currentFrame) return;
  lookedInFrame_ = currentFrame;
  const FileId id = Stat();
  if (look != Look::kForce && id == lastId_) return;
  lastId_ = id;
  // What cannot be read leaves the values as they were: a fresh store at
  // Open, the values of this run later on.
  damaged_ = unreadable_ = backupPending_ = false;
  if (!id.exists) {
    if (known_) {
      Report("the file has vanished after values were saved; the values of this run are kept");
      damaged_ = true;
    }
    return;
  }
  std::string text;
  try {
    text = Assets::ReadTextFile(path_, kMaxFileSize);
  } catch (const Error& e) {
    Report(std::string(e.what()) + "; progress will not be saved this time");
    damaged_ = unreadable_ = true;
    return;
  }
  if (text.empty()) {
    // Never written by us: a truncation, not a fresh install.
    Report(known_ ? "the file is empty after values were saved; the values of this run are kept"
                  : "the file is empty; it is no store of ours");
    damaged_ = backupPending_ = true;
    return;
  }
  Parsed p = Parse(text);
  for (const Damage& d : p.damage) Report("line " + std::to_string(d.line) + ": " + d.why + ", skipped");
  damaged_ = backupPending_ = !p.damage.empty();
  values_ = std::move(p.values);
  known_ = true;
}

int Store::GetInt(std::string_view key, int fallback) {
  EnsureOpen();
  Refresh(Look::kInFrameOnce);
  return Batch(values_).GetInt(key, fallback);
}

bool Store::HasKey(std::string_view key) {
  EnsureOpen();
  Refresh(Look::kInFrameOnce);
  return Batch(values_).HasKey(key);
}

void Store::SetInt(std::string_view key, int value) {
  Update([&](Batch& b) { b.SetInt(key, value); });
}

void Store::DeleteKey(std::string_view key) {
  Update([&](Batch& b) { b.DeleteKey(key); });
}

void Store::DeleteAll() {
  Update([](Batch& b) { b.DeleteAll(); });
}

void Store::Update(const std::function<void(Batch&)>& change) {
  EnsureOpen();
  std::error_code ec;
  if (!path_.parent_path().empty()) fs::create_directories(path_.parent_path(), ec);
  FileLock lock(path_);
  if (!lock.held() && !lockReported_) {
    Report("no lock (" + lock.why() + "); a copy of the game running at the same time could undo this write");
    lockReported_ = true;
  }
  // Every write renames a new file into place, so a changed file has a new id.
  Refresh(Look::kAlways);
  const Values before = values_;
  Batch batch(values_);
  change(batch);
  if (values_ == before && !backupPending_) return;
  Save();
}

fs::path Store::CorruptCopyPath(int n) const {
  fs::path p = path_;
  p += ".corrupt";
  if (n > 1) p += "." + std::to_string(n);
  return p;
}

bool Store::KeepDamagedFile(const fs::path& dir, const std::string& name) {
  if (!Stat().exists) return true;
  std::string text;
  try {
    text = Assets::ReadTextFile(path_, kMaxFileSize);
  } catch (const Error& e) {
    Report(std::string("cannot keep the damaged file (") + e.what() + "); progress will not be saved this time");
    return false;
  }
  if (text.empty()) {
    Report("the damaged file is empty; there is nothing to keep");
    return true;
  }
  // The first copy is never replaced: it holds the values as they were before
  // anything went wrong. The latest damage takes the last name once all are used.
  std::error_code ec;
  int n = 1;
  while (n < kCorruptCopies && fs::symlink_status(CorruptCopyPath(n), ec).type() != fs::file_type::not_found) ++n;
  const fs::path bad = CorruptCopyPath(n);
  if (const std::string why = WriteReplacing(dir, name, text, bad); !why.empty()) {
    Report("cannot keep the damaged file (" + why + "); progress will not be saved this time");
    return false;
  }
  Report("damaged file kept as " + bad.string());
  return true;
}

void Store::Save() {
  if (unreadable_) return;  // kept in memory for this run only
  const fs::path dir = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
  const std::string name = path_.filename().string();
  std::error_code ec;
  // Writes happen under the lock, so a temporary file of ours seen now was left
  // by a process that died while writing it.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (IsOurTemp(e.path().filename().string(), name)) fs::remove(e.path(), ec);

  if (backupPending_) {
    if (!KeepDamagedFile(dir, name)) return;
    backupPending_ = false;
  }

  if (const std::string why = WriteReplacing(dir, name, Format(values_), path_); !why.empty()) {
    Report("cannot write (" + why + ")");
    return;
  }
  // The rename itself must reach the disk too.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  damaged_ = false;
  known_ = true;
  lastId_ = Stat();
  if (afterWrite_) afterWrite_(path_);
}

}  // namespace eng
