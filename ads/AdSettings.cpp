#include "ads/AdSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kShipped = "config/ads.cfg";

struct Account {
  const char* name;
  const char* form;
  bool (*check)(std::string_view);
  std::string AdSettings::*field;
};
const Account kAccount[4] = {
    {"app_id", "a lowercase letter and 13 decimal digits", &AdSettings::IsAppId, &AdSettings::appId},
    {"app_key", "32 lowercase hexadecimal characters", &AdSettings::IsAppKey, &AdSettings::appKey},
    {"placement_id", "14 lowercase hexadecimal characters", &AdSettings::IsHexId14, &AdSettings::placementId},
    {"scenario_id", "14 lowercase hexadecimal characters", &AdSettings::IsHexId14, &AdSettings::scenarioId},
};

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool AdSettings::IsAppId(std::string_view s) {
  if (s.size() != 14 || s[0] < 'a' || s[0] > 'z') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool AdSettings::IsAppKey(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!IsLowerHex(c)) return false;
  return true;
}

bool AdSettings::IsHexId14(std::string_view s) {
  if (s.size() != 14) return false;
  for (char c : s)
    if (!IsLowerHex(c)) return false;
  return true;
}

void AdSettings::Read(std::string_view text, const std::string& source, AdSettings& into) {
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    const std::string where = source + " line " + std::to_string(lineNo);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      // The line might be a value put where a name belongs: it stays out of the log.
      into.problems.push_back(where + ": not of the form name = value; the line is skipped");
      continue;
    }
    std::string name(Trim(line.substr(0, eq)));
    std::string_view value = Trim(line.substr(eq + 1));
    bool known = false;
    for (int i = 0; i < 4; ++i)
      if (name == kAccount[i].name) {
        into.*kAccount[i].field = std::string(value);
        into.where_[i] = where;
        known = true;
      }
    if (known) continue;
    if (name == "video") {
      if (!eng::ParseAdOutcome(std::string(value), into.video))
        into.problems.push_back(where + ": video is not reward, closed, nofill, playfail or startfail; it stays " +
                                eng::AdOutcomeName(into.video));
    } else if (name == "location") {
      if (value == "eu" || value == "other")
        into.inEU = value == "eu";
      else
        into.problems.push_back(where + ": location is not eu or other; it stays " +
                                (into.inEU ? "eu" : "other"));
    } else if (name == "play_again") {
      if (value == "yes" || value == "no")
        into.playAgain = value == "yes";
      else
        into.problems.push_back(where + ": play_again is not yes or no; it stays " +
                                (into.playAgain ? "yes" : "no"));
    } else {
      // Not quoted: a value typed where the name belongs would reach the log.
      into.problems.push_back(where +
                              ": unknown setting (known: app_id, app_key, placement_id, scenario_id, video, "
                              "location, play_again); the line is skipped");
    }
  }
}

void AdSettings::Check() {
  valid = true;
  for (int i = 0; i < 4; ++i) {
    const std::string& v = this->*kAccount[i].field;
    if (v.empty() && where_[i].empty()) {
      problems.push_back(std::string("advertising settings: ") + kAccount[i].name +
                         " is not set; rewarded videos are unavailable");
      valid = false;
    } else if (!kAccount[i].check(v)) {
      problems.push_back(where_[i] + ": " + kAccount[i].name + " is not " + kAccount[i].form +
                         "; rewarded videos are unavailable");
      valid = false;
    }
  }
}

fs::path AdSettings::UserFile() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".config";
  else
    return {};
  return base / "arrowcubes" / "ads.cfg";
}

AdSettings AdSettings::Load() {
  AdSettings s;
  try {
    Read(eng::Assets::LoadFile(kShipped), kShipped, s);
  } catch (const eng::Error& e) {
    s.problems.push_back(std::string("advertising settings: ") + e.what());
  }
  fs::path user = UserFile();
  std::error_code ec;
  if (!user.empty() && fs::exists(user, ec)) {
    try {
      Read(eng::Assets::ReadTextFile(user), user.string(), s);
    } catch (const eng::Error& e) {
      s.problems.push_back(std::string("advertising settings: ") + e.what());
    }
  }
  s.Check();
  for (const auto& p : s.problems) eng::Log::Write(p);
  return s;
}

eng::StandInAdOptions AdSettings::StandInOptions() const {
  eng::StandInAdOptions o;
  o.outcome = video;
  o.inEU = inEU;
  o.playAgain = playAgain;
  return o;
}
