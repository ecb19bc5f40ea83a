// The daily level's results in the store: which days were won and the streak
// of days won one after another. Days are counted from 1970-01-01.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class GameManage;

class DailyRecord {
 public:
  static bool Won(long day);
  // Keeps the day as won and moves the streak on: one more when the last day
  // won was the day before, else a new streak of one. Winning a day again, or
  // an older day, leaves the streak alone.
  static void RecordWin(long day);
  // Days won in a row up to today (today not yet won does not break it).
  static int Streak(long today);
  // The seven days up to today, oldest first, each with whether it was won.
  static std::vector<std::pair<long, bool>> LastSeven(long today);

  // Today by the device's clock, in local time.
  static long Today();

  // Puts today's arrow-mode level on the board. While it is there a win is
  // the day's and moves no level progress on.
  static void Play(GameManage* game, long day);
  // The day on the board, if the daily level is being played.
  static std::optional<long> Playing() { return playing_; }
  // Back to the shipped levels: the board's builder forgets the day's level.
  static void Leave(GameManage* game);
  // Called on a win: true (and the win kept) when it was the daily level's.
  static bool OnWin();

  static constexpr const char* kStreakKey = "dailyStreak";
  static constexpr const char* kLastKey = "dailyLast";
  static std::string DayKey(long day) { return "daily." + std::to_string(day); }

 private:
  static std::optional<long> playing_;
};
