// The persistent key-value store of integers by string key (the saved progress).
//
// It lives in one text file: by default in the user's data folder
// ($XDG_DATA_HOME/arrowcubes/store.txt, or ~/.local/share/...), elsewhere when
// $ARROWCUBES_STORE or Open() names another file.
//
// Several copies of the game may share the file. Every change is a
// read-modify-write under a lock (flock on ".lock" beside the file): the file
// is read afresh, the change applied, and the whole result written to a
// temporary file of its own in the same folder (the store's name,
// ".tmp-arrowcubes-" and six random characters: only such names are ever
// removed as leftovers), flushed, and renamed over the old one, so the keys of one change reach the disk together and one process
// never undoes another's write. Reads look at the file again when it changed:
// a write always asks the file system first; a read asks it once per frame of
// the game (see Frame) and every time outside one.
//
// The format is strict (see Parse). A line outside it is reported in the log
// with its number and not read; before the first write after such a read the
// damaged file is kept beside it as ".corrupt" (later damage as ".corrupt.2" and
// on: the first copy is never replaced), and the values it could read are
// written back. An empty file, or one that vanished after this process saw
// values in it, is damage too, never a fresh install.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Store {
 public:
  using Values = std::map<std::string, int, std::less<>>;

  // The keys of one change, applied together by Update.
  class Batch {
   public:
    int GetInt(std::string_view key, int fallback = 0) const;
    bool HasKey(std::string_view key) const;
    // An empty key cannot be written in the format and is refused with a log line.
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

   private:
    friend class Store;
    explicit Batch(Values& values) : values_(values) {}
    Values& values_;
  };

  static Store& Instance();
  static std::filesystem::path DefaultPath();

  // Uses the file at `path` from now on; reads what it holds.
  void Open(const std::filesystem::path& path);
  const std::filesystem::path& path();

  int GetInt(std::string_view key, int fallback = 0);
  bool HasKey(std::string_view key);
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Reads the file afresh under the lock, lets `change` read and write keys, and
  // writes the result in one replacement of the file (nothing when unchanged).
  void Update(const std::function<void(Batch&)>& change);

  // One frame of the game (the scene's step holds one): the first read in it
  // asks the file system whether the file changed, later reads in the same
  // frame trust that answer. In the browser each such question is a call out
  // of the module, and a frame may read many keys. A change or loss on disk
  // is seen from the next frame on; writes ask afresh in any case.
  class Frame {
   public:
    Frame();
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

   private:
    uint64_t outer_;
  };

  // The last read found damage (lines skipped, an empty, vanished or unreadable file).
  bool damaged() const { return damaged_; }
  // Called after each write that reached the file: the web build copies the
  // file on to the browser's lasting storage. Empty: nothing.
  void SetAfterWrite(std::function<void(const std::filesystem::path&)> hook) { afterWrite_ = std::move(hook); }

  // The file format. Lines end with a line feed, the last one too. A line is
  // either a comment ("#" and anything), or KEY VALUE with one space between:
  // KEY is one or more bytes, where the bytes up to the space, '%' and 127 are
  // written %XX (two capital hex digits), and so is a first byte that is '#' or
  // above 127; no other byte is escaped. VALUE is a 32-bit signed integer in
  // its shortest decimal form ("0", "12", "-3"). A key given twice is damage;
  // the first value stands.
  struct Damage {
    int line = 0;  // from 1
    std::string why;
  };
  struct Parsed {
    Values values;
    std::vector<Damage> damage;
  };
  static Parsed Parse(std::string_view text);
  static std::string Format(const Values& values);
  // Files larger than this are not read.
  static constexpr size_t kMaxFileSize = 1 << 20;
  // Copies of damaged files kept beside the store.
  static constexpr int kCorruptCopies = 5;

 private:
  struct FileId {
    bool exists = false;
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileId&) const = default;
  };
  FileId Stat() const;
  void EnsureOpen();
  enum class Look { kInFrameOnce, kAlways, kForce };
  // Reads the file if it changed since the last read (always with kForce). A
  // read's look (kInFrameOnce) asks the file system once per Frame.
  void Refresh(Look look);
  // The one place that writes the file.
  void Save();
  void Report(const std::string& what) const;
  // ".corrupt", then ".corrupt.2" up to the last one kept.
  std::filesystem::path CorruptCopyPath(int n) const;
  // Copies the damaged file aside before it is replaced; false when it could not be kept.
  bool KeepDamagedFile(const std::filesystem::path& dir, const std::string& name);

  bool open_ = false;
  bool damaged_ = false;
  bool backupPending_ = false;  // the file on disk must go to ".corrupt" before it is replaced
  bool unreadable_ = false;     // never overwrite a file that could not be read
  bool known_ = false;          // this process has seen the file hold our format
  bool lockReported_ = false;
  FileId lastId_;
  uint64_t lookedInFrame_ = 0;  // the Frame whose first read asked the file system (0: none)
  std::filesystem::path path_;
  Values values_;
  std::function<void(const std::filesystem::path&)> afterWrite_;
};

}  // namespace eng
