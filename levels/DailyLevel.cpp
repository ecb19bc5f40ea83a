/*
 * Turns a calendar date and a mode into one reproducible level. The date becomes a day number,
 * which gives both the weekday, and with it the recipes and the wanted chance, and the seed of the
 * random numbers. MakeDailyLevel then draws candidates from that single stream, has each measured
 * by the player models, and stops at the first inside the band or keeps the nearest. Since the
 * draws follow one another, changing a recipe, a limit or the order of draws changes the levels of
 * days already played.
 */
#include "levels/DailyLevel.h"

#include <cstdio>

#include "engine/Error.h"
#include "engine/Random.h"
#include "levels/LevelMaker.h"

namespace model {

namespace {

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : days[m - 1];
}

// The day's band of difficulty: what it is made of and the look-ahead
// player's chance it must fall in.
struct Band {
  int grade;
  double low, high;
  ArrowRecipe arrow;
  LightRecipe light;
};

// Weekdays count from 0 for Monday. Neighbouring bands overlap: a chance of 0.5 fits both grade 1
// and grade 2. The facing groups come out of the group count, so arrow(6, 5, 2, 0, 0, 1) asks for
// one facing pair and three groups placed freely.
Band BandOf(int weekday) {
  Band b{};
  auto arrow = [](int size, int groups, int walls, int moving, int bombs, int facing) {
    ArrowRecipe r;
    r.rows = r.cols = size;
    r.groups = groups;
    r.maxGroupSize = 3;
    r.walls = walls;
    r.movingWalls = moving;
    r.bombs = bombs;
    r.facing = facing;
    return r;
  };
  auto light = [](int size, int cubes, int dark, int camp3, int camp4) {
    LightRecipe r;
    r.rows = r.cols = size;
    r.cubes = cubes;
    r.dark = dark;
    r.camp3 = camp3;
    r.camp4 = camp4;
    return r;
  };
  if (weekday <= 1) b = {1, 0.45, 0.8, arrow(6, 5, 2, 0, 0, 1), light(5, 10, 3, 0, 0)};
  else if (weekday <= 3) b = {2, 0.25, 0.55, arrow(7, 7, 3, 1, 0, 2), light(5, 13, 4, 1, 0)};
  else if (weekday == 4) b = {3, 0.12, 0.4, arrow(7, 8, 3, 1, 1, 2), light(6, 15, 5, 1, 1)};
  else b = {4, 0.03, 0.25, arrow(8, 9, 3, 1, 1, 3), light(6, 16, 5, 2, 1)};
  return b;
}

// Scatters the bits, so that the consecutive seeds of neighbouring days and modes start unrelated
// streams.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The phone makes the level too: a candidate with more boards is passed over,
// and past the budget the nearest candidate so far is the day's.
constexpr long kMaxBoards = 20000;
constexpr long kBoardBudget = 300000;
constexpr int kTries = 400;

}  // namespace

Date ParseDate(const std::string& text) {
  auto bad = [&](const std::string& why) { return eng::Error("date \"" + text + "\": " + why); };
  // The length is tested first, which keeps the fixed indexes inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') throw bad("not YYYY-MM-DD");
  // With digits alone let through, stoi below cannot fail or accept a sign or a space.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') throw bad("not YYYY-MM-DD");
  Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  if (d.year < 2000 || d.year > 2999) throw bad("the year is outside 2000 to 2999");
  // Must come before DaysIn, which indexes its table by month.
  if (d.month < 1 || d.month > 12) throw bad("there is no month " + std::to_string(d.month));
  if (d.day < 1 || d.day > DaysIn(d.year, d.month))
    throw bad("month " + std::to_string(d.month) + " of " + std::to_string(d.year) + " has " +
              std::to_string(DaysIn(d.year, d.month)) + " days");
  return d;
}

std::string DateText(const Date& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

long DayNumber(const Date& d) {
  long days = 0;
  for (int y = 1970; y < d.year; ++y) days += Leap(y) ? 366 : 365;
  for (int m = 1; m < d.month; ++m) days += DaysIn(d.year, m);
  return days + d.day - 1;
}

// Takes 0 or more. Day 59: January leaves 28, February's 28 leave 0, so it is 1 March 1970.
Date DateOf(long dayNumber) {
  Date d;
  d.year = 1970;
  while (dayNumber >= (Leap(d.year) ? 366 : 365)) dayNumber -= Leap(d.year++) ? 366 : 365;
  d.month = 1;
  while (dayNumber >= DaysIn(d.year, d.month)) dayNumber -= DaysIn(d.year, d.month++);
  d.day = static_cast<int>(dayNumber) + 1;
  return d;
}

int Weekday(const Date& d) { return static_cast<int>((DayNumber(d) + 3) % 7); }  // 1970-01-01 was a Thursday

DailyLevel MakeDailyLevel(const Date& date, int mode) {
  const Band band = BandOf(Weekday(date));
  // Four seeds a day keep the modes apart: day 10 gives 41 for mode 1 and 42 for mode 2.
  eng::Random rng(Mix(static_cast<uint64_t>(DayNumber(date)) * 4 + static_cast<uint64_t>(mode)));
  DailyLevel best;
  best.date = date;
  best.mode = mode;
  best.grade = band.grade;
  // Above any possible miss of a chance, so the first usable candidate is always taken.
  double bestMiss = 2;
  long spent = 0;
  // Past the budget the loop goes on only while nothing usable was found, and kTries ends it in
  // any case.
  for (int t = 0; t < kTries && (spent < kBoardBudget || best.text.empty()); ++t) {
    const std::string text = mode == 2 ? MakeLightCandidate(band.light, rng, 1) : MakeArrowCandidate(band.arrow, rng, 1);
    const LevelPlayers p = mode == 2 ? MeasureLightPlayers(ParseLightLevel(text, "daily"), kMaxBoards)
                                     : MeasureArrowPlayers(ParseArrowLevel(text, "daily"), kMaxBoards);
    // Counted before the candidate is judged, as rejected ones cost time too.
    spent += p.level.boards;
    if (!p.level.complete || p.level.par == 0 || p.rooms.empty()) continue;
    // Off the band, the nearest candidate stands in.
    const double chance = p.level.lookAhead;
    // For the band 0.45 to 0.8, a chance of 0.3 misses by 0.15 and one of 0.9 by 0.1.
    const double miss = chance < band.low ? band.low - chance : chance > band.high ? chance - band.high : 0;
    if (miss >= bestMiss) continue;
    bestMiss = miss;
    best.text = text;
    best.line = p.level.line;
    best.par = p.level.par;
    best.lookAhead = chance;
    if (miss == 0) break;
  }
  if (best.text.empty()) throw eng::Error("daily level of " + DateText(date) + ": no candidate could be won");
  return best;
}

}  // namespace model
