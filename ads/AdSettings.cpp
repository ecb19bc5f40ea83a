/*
 * Builds the advertising settings from two text files, the shipped one first and the user's
 * second, so that a later line replaces an earlier one. Load() passes each text through Read() and
 * ReadLines(), which store values and gather problems, and then calls Check() once to judge the
 * account values. Malformed lines and unreadable files do not stop the loading; they become
 * messages, which Load() writes to the log at the end. The choice of user file is shared by the
 * whole process, so SetUserFile() has to come before the Load() it is meant for.
 */
#include "ads/AdSettings.h"

#include <cstdlib>

#include "engine/Assets.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kShipped = "config/ads.cfg";

// One account value: its name in the file, the wording of its form for messages, the test of that
// form and the member that stores it.
struct Account {
  const char* name;
  const char* form;
  bool (*check)(std::string_view);
  std::string AdSettings::*field;
};
// The index of a row is also the index into where_, and both loops over the table count to 4; a
// new row needs all of these changed together.
const Account kAccount[4] = {
    {"app_id", "a lowercase letter and 13 decimal digits", &AdSettings::IsAppId, &AdSettings::appId},
    {"app_key", "32 lowercase hexadecimal characters", &AdSettings::IsAppKey, &AdSettings::appKey},
    {"placement_id", "14 lowercase hexadecimal characters", &AdSettings::IsHexId14, &AdSettings::placementId},
    {"scenario_id", "14 lowercase hexadecimal characters", &AdSettings::IsHexId14, &AdSettings::scenarioId},
};

// `named` is kept apart from `file` because an empty path that was named means no user file, while
// an unnamed one means the default place.
struct UserChoice {
  bool named = false;
  fs::path file;
};
UserChoice& Choice() {
  static UserChoice c;
  return c;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Also strips '\r', so files with Windows line ends read the same. The result points into the
// caller's text and lives no longer than it.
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

// Caps the messages of this one file: they are counted from the size of the list on entry, so the
// other file's problems take none of its share. With 11 bad lines, 8 are told and one more message
// says that 3 are left.
void AdSettings::Read(std::string_view text, const std::string& source, AdSettings& into) {
  // A file of bad lines must not fill the memory with their messages.
  const size_t problemsBefore = into.problems.size();
  struct Cap {
    std::vector<std::string>& problems;
    size_t from;
    int more = 0;
    void push_back(std::string p) {
      if (problems.size() - from < static_cast<size_t>(kMaxProblemsPerFile))
        problems.push_back(std::move(p));
      else
        ++more;
    }
  } problems{into.problems, problemsBefore};
  ReadLines(text, source, into, [&](std::string p) { problems.push_back(std::move(p)); });
  if (problems.more > 0)
    into.problems.push_back(source + ": " + std::to_string(problems.more) + " more problems like these, not told");
}

void AdSettings::ReadLines(std::string_view text, const std::string& source, AdSettings& into,
                           const std::function<void(std::string)>& problem) {
  int lineNo = 0;
  size_t pos = 0;
  // `<=` lets the last pass see an empty line at the end of the text, which is skipped. For
  // "x=1\ny=2", of size 7, the lines start at 0 and 4; then pos becomes 8 and the loop ends.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Cuts at the first '#' wherever it stands, so a value cannot contain one: "app_id = a#b"
    // gives "a".
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    const std::string where = source + " line " + std::to_string(lineNo);
    // Splits at the first '=', so "a = b = c" gives the name "a" and the value "b = c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      // The line might be a value put where a name belongs: it stays out of the log.
      problem(where + ": not of the form name = value; the line is skipped");
      continue;
    }
    std::string name(Trim(line.substr(0, eq)));
    std::string_view value = Trim(line.substr(eq + 1));
    bool known = false;
    for (int i = 0; i < 4; ++i)
      if (name == kAccount[i].name) {
        // Stored unchecked, since a later line or file may still replace it. where_ moves along
        // with it, so Check() names the line that won.
        into.*kAccount[i].field = std::string(value);
        into.where_[i] = where;
        known = true;
      }
    if (known) continue;
    if (name == "video") {
      if (!eng::ParseAdOutcome(std::string(value), into.video))
        problem(where + ": video is not reward, closed, nofill, playfail or startfail; it stays " +
                                eng::AdOutcomeName(into.video));
    } else if (name == "location") {
      // A wrong word leaves the earlier value, which may come from the shipped file, and makes
      // only a message; it does not affect `valid`.
      if (value == "eu" || value == "other")
        into.inEU = value == "eu";
      else
        problem(where + ": location is not eu or other; it stays " +
                                (into.inEU ? "eu" : "other"));
    } else if (name == "play_again") {
      if (value == "yes" || value == "no")
        into.playAgain = value == "yes";
      else
        problem(where + ": play_again is not yes or no; it stays " +
                                (into.playAgain ? "yes" : "no"));
    } else {
      // Not quoted: a value typed where the name belongs would reach the log.
      problem(where +
                              ": unknown setting (known: app_id, app_key, placement_id, scenario_id, video, "
                              "location, play_again); the line is skipped");
    }
  }
}

void AdSettings::Check() {
  valid = true;
  for (int i = 0; i < 4; ++i) {
    const std::string& v = this->*kAccount[i].field;
    // "Not set" means that no line named the value. A line such as "app_id =" leaves it empty but
    // fills where_, so it is reported as malformed, with its place.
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

// A relative or empty XDG_CONFIG_HOME is passed over for HOME: with HOME=/home/u the result is
// /home/u/.config/arrowcubes/ads.cfg. With neither usable the path is empty, and Load() reads no
// user file.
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

void AdSettings::SetUserFile(fs::path file) { Choice() = {true, std::move(file)}; }

void AdSettings::UseDefaultUserFile() { Choice() = {}; }

AdSettings AdSettings::Load() {
  AdSettings s;
  try {
    // A failure here is only noted, so the user's file is still read and can supply all the
    // values.
    Read(eng::Assets::LoadFile(kShipped, kMaxFileSize), kShipped, s);
  } catch (const eng::Error& e) {
    s.problems.push_back(std::string("advertising settings: ") + e.what());
  }
  const bool named = Choice().named;
  const fs::path user = named ? Choice().file : UserFile();
  // The error_code form keeps symlink_status() from throwing. It does not follow links, so a link
  // to a missing file counts as present and Load() tries to read it.
  std::error_code ec;
  // Only a file that was asked for by name must be there.
  if (!user.empty() && (named || fs::symlink_status(user, ec).type() != fs::file_type::not_found)) {
    try {
      Read(eng::Assets::ReadTextFile(user, kMaxFileSize), user.string(), s);
    } catch (const eng::Error& e) {
      s.problems.push_back(std::string("advertising settings: ") + e.what());
    }
  }
  // Has to wait for both files, as the user's may supply or correct what the shipped one lacks.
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
