/*
 * Rates wins, keeps the best result of each level in the store and looks up pars in the solution
 * files. ForWin only computes, from a par that the caller passes in; RecordWin merges a result
 * into the store, and Read and Sum take it back out. Stored values go through Clean on both paths,
 * so a damaged entry counts as no win.
 */
#include "flow/LevelStars.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

// A stored value outside 0..3 stars or below 0 taps is damage: read as none.
LevelStars::Best Clean(int taps, int stars) {
  LevelStars::Best b;
  b.taps = taps > 0 ? taps : 0;
  b.stars = stars >= 1 && stars <= 3 ? stars : 0;
  // Half a record counts as none: 12 taps with 0 stars reads as 0 and 0.
  if (b.taps == 0 || b.stars == 0) b = {};
  return b;
}

// Words apart by white space, as a stream reads them (the C locale's space).
int CountWords(std::string_view s) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  int count = 0;
  for (size_t i = 0; i < s.size();) {
    while (i < s.size() && space(s[i])) ++i;
    if (i == s.size()) break;
    ++count;
    while (i < s.size() && !space(s[i])) ++i;
  }
  return count;
}

// Level number -> taps of its line, read once per mode.
const std::map<int, int>& Pars(int mode) {
  static std::map<int, std::map<int, int>> byMode;
  auto found = byMode.find(mode);
  if (found != byMode.end()) return found->second;
  // The entry is made before the file is read, so a failed load leaves an empty map that later
  // calls return without another try.
  std::map<int, int>& pars = byMode[mode];
  const std::string path = mode == 2 ? "maps2/solutions.txt" : "maps/solutions.txt";
  std::string text;
  try {
    text = eng::Assets::LoadFile(path);
  } catch (const eng::Error& e) {
    eng::Log::Write(std::string("par: ") + e.what() + "; no level has a par");
    return pars;
  }
  // Split by hand: a string stream would bring the whole locale machinery
  // into the web build's download for these few lines.
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    const size_t colon = line.find(':');
    int level = 0;
    // The text before the colon must be a number and nothing else: "12:" gives 12, while "12 :" is
    // logged and skipped.
    auto r = std::from_chars(line.data(), line.data() + (colon == std::string::npos ? 0 : colon), level);
    if (colon == std::string::npos || r.ec != std::errc() || r.ptr != line.data() + colon) {
      if (!line.empty())
        eng::Log::Write("par: " + path + " line " + std::to_string(number) + " has no level number");
      continue;
    }
    pars[level] = CountWords(line.substr(colon + 1));
  }
  return pars;
}

}  // namespace

int LevelStars::ForWin(int mode, int taps, int par, bool hinted, bool undone) {
  if (mode == 2) return hinted || undone ? 2 : 3;
  if (par <= 0) return 1;
  // (par + 3) / 4 rounds par / 4 up. Par 10 gives two stars up to 13 taps; par 4 gives them up to
  // 6, through the minimum of 2.
  int stars = taps <= par ? 3 : taps <= par + std::max(2, (par + 3) / 4) ? 2 : 1;
  if (hinted) stars = std::min(stars, 2);
  return stars;
}

LevelStars::Best LevelStars::Read(int mode, int level) {
  auto& store = eng::Store::Instance();
  return Clean(store.GetInt(BestKey(mode, level), 0), store.GetInt(StarsKey(mode, level), 0));
}

LevelStars::Best LevelStars::RecordWin(int mode, int level, int taps, int stars) {
  Best kept;
  eng::Store::Instance().Update([&](eng::Store::Batch& b) {
    const Best before = Clean(b.GetInt(BestKey(mode, level), 0), b.GetInt(StarsKey(mode, level), 0));
    // Taps of 0 mean no win yet and must stay out of the min, which would pick the 0.
    kept.taps = before.taps > 0 ? std::min(before.taps, taps) : taps;
    kept.stars = std::max(before.stars, stars);
    b.SetInt(BestKey(mode, level), kept.taps);
    b.SetInt(StarsKey(mode, level), kept.stars);
  });
  return kept;
}

int LevelStars::Sum(int mode, int first, int last) {
  int sum = 0;
  for (int level = first; level <= last; ++level) sum += Read(mode, level).stars;
  return sum;
}

int LevelStars::Par(int mode, int level) {
  const std::map<int, int>& pars = Pars(mode);
  auto it = pars.find(level);
  return it == pars.end() ? 0 : it->second;
}
