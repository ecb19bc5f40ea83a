// The account values of the advertising service and the choices of the
// stand-in network, read from "config/ads.cfg" in the shipped files and then
// from ads.cfg in the user's config folder ($XDG_CONFIG_HOME/arrowcubes/, by
// default ~/.config/arrowcubes/), whose lines win.
//
// Lines are `name = value`; '#' starts a comment. A problem is one log line
// that names the file, the line and the setting, never the value: the app key
// must not reach the log. With any account value missing or malformed the
// settings are not valid and rewarded videos are unavailable; the game goes on.
#pragma once

#include <filesystem>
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

  // The shipped file and the user's; each problem goes to the log.
  static AdSettings Load();
  static std::filesystem::path UserFile();

  // Reads one file's text over `into`; `source` names it in problems.
  static void Read(std::string_view text, const std::string& source, AdSettings& into);
  // Checks the four account values; sets `valid`.
  void Check();

  static bool IsAppId(std::string_view s);      // a lowercase letter and 13 decimal digits
  static bool IsAppKey(std::string_view s);     // 32 lowercase hexadecimal characters
  static bool IsHexId14(std::string_view s);    // 14 lowercase hexadecimal characters

  eng::StandInAdOptions StandInOptions() const;

 private:
  // Where each account value came from, for the problems of Check().
  std::string where_[4];
};
