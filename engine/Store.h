// The persistent key-value store of integers by string key (the saved progress).
//
// It lives in one text file: by default in the user's data folder
// ($XDG_DATA_HOME/arrowcubes/store.txt, or ~/.local/share/...), elsewhere when
// $ARROWCUBES_STORE or Open() names another file. Every write goes to disk at
// once, crash-safe: a new file is written and flushed, then renamed over the old.
// A line it cannot read is reported in the log and skipped; before the first
// write after such a load the damaged file is kept beside it as ".corrupt", and
// the values it could read are written back.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Store {
 public:
  static Store& Instance();
  static std::filesystem::path DefaultPath();

  // Uses the file at `path` from now on; reads what it holds.
  void Open(const std::filesystem::path& path);
  const std::filesystem::path& path();

  int GetInt(std::string_view key, int fallback = 0);
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // The last load found damage (lines skipped, or an unreadable file).
  bool damaged() const { return damaged_; }
  // Called after each write that reached the file: the web build copies the
  // file on to the browser's lasting storage. Empty: nothing.
  void SetAfterWrite(std::function<void(const std::filesystem::path&)> hook) { afterWrite_ = std::move(hook); }

 private:
  void EnsureOpen();
  void Load();
  void Save();

  bool open_ = false;
  bool damaged_ = false;
  bool backedUp_ = false;
  bool unreadable_ = false;
  std::filesystem::path path_;
  std::map<std::string, int, std::less<>> values_;
  std::function<void(const std::filesystem::path&)> afterWrite_;
};

}  // namespace eng
