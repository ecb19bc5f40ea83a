// The store file, checked against its format: what the store reads back from
// a file is exactly what a strict reader of the format (written here again,
// another way) reads; damage is reported exactly when the reader finds some;
// and what the store writes it reads back, whole and undamaged.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "store against its format: %s\n", what);
  std::abort();
}

// The strict reader. A key is canonical when escaping it again gives the same
// text; a value when printing it again does.
std::string Escape(const std::string& key) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c <= 0x20 || c == '%' || c == 0x7F || (i == 0 && (c == '#' || c >= 0x80))) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> Key(const std::string& text) {
  std::string key;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      key += text[i];
      continue;
    }
    const std::string two = text.substr(i + 1, 2);
    if (two.size() != 2 || !std::isxdigit(static_cast<unsigned char>(two[0])) ||
        !std::isxdigit(static_cast<unsigned char>(two[1])))
      return std::nullopt;
    key += static_cast<char>(std::stoi(two, nullptr, 16));
    i += 2;
  }
  if (key.empty() || Escape(key) != text) return std::nullopt;
  return key;
}

std::optional<int> Value(const std::string& text) {
  if (text.empty() || text.size() > 11) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(std::isdigit(static_cast<unsigned char>(text[i])) || (i == 0 && text[i] == '-')))
      return std::nullopt;
  long long v = 0;
  try {
    v = std::stoll(text);
  } catch (...) {
    return std::nullopt;
  }
  if (v < INT32_MIN || v > INT32_MAX || std::to_string(v) != text) return std::nullopt;
  return static_cast<int>(v);
}

struct Strict {
  std::map<std::string, int, std::less<>> values;
  bool damage = false;
};

Strict ReadStrict(const std::string& text) {
  Strict s;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) {
      s.damage = true;  // a last line without its line feed
      break;
    }
    const std::string line = text.substr(at, nl - at);
    at = nl + 1;
    if (!line.empty() && line[0] == '#') continue;
    const size_t sp = line.find(' ');
    std::optional<std::string> key = sp == std::string::npos ? std::nullopt : Key(line.substr(0, sp));
    std::optional<int> value = sp == std::string::npos ? std::nullopt : Value(line.substr(sp + 1));
    if (!key || !value || s.values.count(*key)) {
      s.damage = true;
      continue;
    }
    s.values[*key] = *value;
  }
  return s;
}

fs::path g_file;

void Put(const std::string& text) {
  std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Get() {
  std::ifstream in(g_file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  fs::path dir = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  dir /= "arrowcubes-fuzz-store-" + std::to_string(::getpid());
  fs::create_directories(dir);
  g_file = dir / "store.txt";
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_file.parent_path(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Strict want = ReadStrict(text);

  const eng::Store::Parsed parsed = eng::Store::Parse(text);
  Check(parsed.values == want.values, "the values read differ from the strict reader's");
  Check(parsed.damage.empty() == !want.damage, "damage reported where there is none, or missed");

  // Through the file, as the game reads it: an empty file is damage too.
  for (const auto& e : fs::directory_iterator(g_file.parent_path()))
    if (e.path().filename().string().rfind("store.txt.corrupt", 0) == 0) fs::remove(e.path());
  Put(text);
  eng::Store store;
  store.Open(g_file);
  Check(store.damaged() == (want.damage || text.empty()), "the store's damage flag");
  for (const auto& [k, v] : want.values)
    Check(store.HasKey(k) && store.GetInt(k) == v, "a value of the file");

  // What it writes it reads back: the old values and the new one, undamaged.
  std::string newKey = text.substr(0, 40);
  if (newKey.empty()) newKey = "levelInfo";
  const int newValue = static_cast<int>(size * 7919) - 1000;
  store.SetInt(newKey, newValue);
  const std::string written = Get();
  const Strict back = ReadStrict(written);
  Check(!back.damage, "the store wrote a file outside its format");
  Strict expect = want;
  expect.values[newKey] = newValue;
  Check(back.values == expect.values, "the written file does not hold what was written");
  Check(eng::Store::Parse(eng::Store::Format(back.values)).values == back.values,
        "format and parse disagree");
  // The damaged file whole beside it; an empty one holds nothing to keep.
  const fs::path kept = fs::path(g_file) += ".corrupt";
  if (want.damage && !text.empty()) {
    std::ifstream in(kept, std::ios::binary);
    Check(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == text,
          "the damaged file was not kept whole");
  }
  if (text.empty()) Check(!fs::exists(kept), "an empty copy was kept");
  return 0;
}
