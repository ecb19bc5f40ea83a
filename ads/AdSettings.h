// The account values of the advertising service and the choices of the
// stand-in network, read from "config/ads.cfg" in the shipped files and then
// from ads.cfg in the user's config folder ($XDG_CONFIG_HOME/arrowcubes/, by
// default ~/.config/arrowcubes/), whose lines win.
//
// Headless runs read no user file unless one is named (SetUserFile).
//
// Lines are `name = value`; '#' starts a comment. A problem is one log line
// that names the file, the line and the setting, never the value: the app key
// must not reach the log. With any account value missing or malformed the
// settings are not valid and rewarded videos are unavailable; the game goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/StandInAdService.h"

struct AdSettings {
  std::string appId;
  std::string appKey;
  std::string placementId;
  std::string scenarioId;
  eng::AdOutcome video = eng::AdOutcome::Reward;
  bool inEU = false;
  bool playAgain = false;

  bool valid = false;
  std::vector<std::string> problems;  // also written to the log by Load()

  // Larger files are not read.
  static constexpr size_t kMaxFileSize = 1u << 20;
  // Problems told one by one for each file; the rest are counted in one line.
  static constexpr int kMaxProblemsPerFile = 8;

  // The shipped file and the user's; each problem goes to the log.
  static AdSettings Load();
  // The user's file where the desktop keeps it.
  static std::filesystem::path UserFile();
  // From now on Load() reads `file` as the user's (empty: none, only the
  // shipped settings); a named file that cannot be read is a problem.
  static void SetUserFile(std::filesystem::path file);
  // Back to UserFile(), where a missing file is no problem.
  static void UseDefaultUserFile();

  // Reads one file's text over `into`; `source` names it in problems.
  static void Read(std::string_view text, const std::string& source, AdSettings& into);
  // Checks the four account values; sets `valid`.
  void Check();

  static bool IsAppId(std::string_view s);      // a lowercase letter and 13 decimal digits
  static bool IsAppKey(std::string_view s);     // 32 lowercase hexadecimal characters
  static bool IsHexId14(std::string_view s);    // 14 lowercase hexadecimal characters

  eng::StandInAdOptions StandInOptions() const;

 private:
  // Read's lines, each problem handed to `problem`.
  static void ReadLines(std::string_view text, const std::string& source, AdSettings& into,
                        const std::function<void(std::string)>& problem);
  // Where each account value came from, for the problems of Check().
  std::string where_[4];
};
