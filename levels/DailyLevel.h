// The daily level: one level a day for each mode, made from the date alone
// through the engine's own random numbers, so every build on every machine
// makes the same level for the same day. Proven by the exact graph of its
// boards and graded by the look-ahead player; harder towards the weekend.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "levels/PlayerModels.h"

namespace model {

struct Date {
  int year = 1970, month = 1, day = 1;
  bool operator==(const Date& o) const { return year == o.year && month == o.month && day == o.day; }
};

// "YYYY-MM-DD" of a real day of the years 2000 to 2999. Throws eng::Error
// naming the text and what is wrong with it.
Date ParseDate(const std::string& text);
std::string DateText(const Date& d);
// Days since 1970-01-01, and back.
long DayNumber(const Date& d);
Date DateOf(long dayNumber);
// 0 Monday ... 6 Sunday.
int Weekday(const Date& d);

struct DailyLevel {
  Date date;
  int mode = 1;
  std::string text;                       // the level file
  std::vector<std::pair<int, int>> line;  // a shortest win (row, column of each tap)
  int par = 0;
  double lookAhead = 0;  // the look-ahead player's chance
  int grade = 0;         // 1 gentle, 2 fair, 3 hard, 4 fierce: the weekday's band
};

// The same date and mode give the same level, byte for byte.
DailyLevel MakeDailyLevel(const Date& date, int mode);

}  // namespace model
