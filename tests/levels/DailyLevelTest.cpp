#include "levels/DailyLevel.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/cli/Solve.h"
#include "engine/Error.h"

namespace {

TEST(DailyLevel, DatesAreRealDaysOrAClearError) {
  EXPECT_EQ(model::Weekday(model::ParseDate("2026-12-25")), 4);  // a Friday
  EXPECT_EQ(model::Weekday(model::ParseDate("2000-01-01")), 5);  // a Saturday
  EXPECT_EQ(model::DateText(model::ParseDate("2028-02-29")), "2028-02-29");
  for (long n : {10957L, 11016L, 20447L, 21000L, 365242L})
    EXPECT_EQ(model::DayNumber(model::DateOf(n)), n) << n;
  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"2026-2-5", "not YYYY-MM-DD"},        {"2026/12/25", "not YYYY-MM-DD"},
      {"2026-12-2x", "not YYYY-MM-DD"},      {"1999-12-31", "outside 2000 to 2999"},
      {"2026-13-01", "no month 13"},         {"2026-02-29", "month 2 of 2026 has 28 days"},
      {"2026-04-31", "has 30 days"},         {"", "not YYYY-MM-DD"},
  };
  for (const auto& b : bad) {
    try {
      model::ParseDate(b.text);
      ADD_FAILURE() << b.text << " was taken";
    } catch (const eng::Error& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + b.text + "\""), std::string::npos) << e.what();
    }
  }
}

// The week of 2026-12-21, Monday to Sunday, arrow mode then light mode; made once.
const std::vector<model::DailyLevel>& Week() {
  static const std::vector<model::DailyLevel> week = [] {
    std::vector<model::DailyLevel> w;
    const long monday = model::DayNumber(model::ParseDate("2026-12-21"));
    for (int mode : {1, 2})
      for (long i = 0; i < 7; ++i) w.push_back(model::MakeDailyLevel(model::DateOf(monday + i), mode));
    return w;
  }();
  return week;
}

uint64_t Fnv(const std::string& s, uint64_t h) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// A week of both modes, byte for byte: the same figure in every build (the web
// build runs this test too), since nothing but the engine's own random numbers
// and exact arithmetic go into a daily level. A change of the generator that
// changes the days' levels changes this figure on purpose.
TEST(DailyLevel, AWeekOfLevelsIsTheSameInEveryBuild) {
  uint64_t h = 14695981039346656037ULL;
  std::string all;
  for (const model::DailyLevel& d : Week()) {
    h = Fnv(d.text + "\n", h);
    all += d.text + "\n";
  }
  EXPECT_EQ(h, 8871281813774456129ULL) << all;
  // Made again, a day is the same level.
  EXPECT_EQ(model::MakeDailyLevel(model::ParseDate("2026-12-23"), 1).text, Week()[2].text);
}

// Each day's level is won in the game by its line, in its par, and the week
// grows harder towards the weekend.
TEST(DailyLevel, EachDayIsProvenAndTheWeekendIsHarder) {
  for (int mode : {1, 2}) {
    double weekdays = 0, weekend = 0;
    for (int i = 0; i < 7; ++i) {
      const model::DailyLevel& d = Week()[static_cast<size_t>((mode - 1) * 7 + i)];
      std::vector<cli::Tap> line;
      for (const auto& [r, c] : d.line) line.push_back({r, c, {}, {}});
      EXPECT_EQ(static_cast<int>(line.size()), d.par);
      EXPECT_TRUE(cli::PlayWins(d.text, line, mode)) << model::DateText(d.date) << "\n" << d.text;
      (i < 5 ? weekdays : weekend) += d.lookAhead / (i < 5 ? 5 : 2);
    }
    EXPECT_LT(weekend, weekdays) << "mode " << mode;
  }
}

}  // namespace
