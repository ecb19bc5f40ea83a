/*
 * Keeps the daily wins and their streak in the store and swaps the day's level in and out of the
 * board's builder. Play sets the builder's text and the day being played, OnWin credits that day,
 * and Leave clears both. The day being played is held in memory only.
 */
#include "flow/DailyRecord.h"

#include <ctime>

#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "levels/DailyLevel.h"
#include "scene/MapScripts.h"

std::optional<long> DailyRecord::playing_;

bool DailyRecord::Won(long day) { return eng::Store::Instance().GetInt(DayKey(day), 0) == 1; }

void DailyRecord::RecordWin(long day) {
  eng::Store::Instance().Update([&](eng::Store::Batch& b) {
    if (b.GetInt(DayKey(day), 0) == 1) return;
    b.SetInt(DayKey(day), 1);
    const long last = b.GetInt(kLastKey, -1);
    // The day is already marked by now, so an older day counts as won without touching the streak.
    if (b.HasKey(kLastKey) && day < last) return;
    const int streak = b.GetInt(kStreakKey, 0);
    // With 100 as the last day and a streak of 4, day 101 makes it 5 and day 103 starts again at
    // 1. The key is checked because the default of -1 would pass for the day before day 0.
    b.SetInt(kStreakKey, b.HasKey(kLastKey) && last == day - 1 ? streak + 1 : 1);
    b.SetInt(kLastKey, static_cast<int>(day));
  });
}

int DailyRecord::Streak(long today) {
  auto& store = eng::Store::Instance();
  if (!store.HasKey(kLastKey)) return 0;
  const long last = store.GetInt(kLastKey, -1);
  // A missed day leaves the stored number alone; it just reads as 0 until the next win.
  return last == today || last == today - 1 ? store.GetInt(kStreakKey, 0) : 0;
}

std::vector<std::pair<long, bool>> DailyRecord::LastSeven(long today) {
  std::vector<std::pair<long, bool>> out;
  for (long d = today - 6; d <= today; ++d) out.push_back({d, Won(d)});
  return out;
}

long DailyRecord::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  model::Date d{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  if (d.year < 2000 || d.year > 2999) d = {2000, 1, 1};  // a clock far off still plays a day
  return model::DayNumber(d);
}

void DailyRecord::Play(GameManage* game, long day) {
  MapScripts* builder = game && game->map ? game->map->GetComponent<MapScripts>() : nullptr;
  if (!builder) {
    eng::Log::Write("DailyRecord.Play: no board builder; the daily level is not built");
    return;
  }
  const model::Date date = model::DateOf(day);
  try {
    // If this throws, neither the text nor the day has changed yet.
    builder->levelText = model::MakeDailyLevel(date, 1).text;
  } catch (const eng::Error& e) {
    eng::Log::Write(std::string("DailyRecord.Play: ") + e.what() + "; the board stays as it is");
    return;
  }
  builder->levelSource = "daily level of " + model::DateText(date);
  // Day and mode must be set before initMap, which builds by the mode; only mode 1 uses this
  // builder.
  playing_ = day;
  GameData::GetInstance()->nowgamemode = 1;
  game->initMap();
}

void DailyRecord::Leave(GameManage* game) {
  if (!playing_) return;
  // Cleared even without a builder, so later wins count as ordinary ones.
  playing_.reset();
  if (MapScripts* builder = game && game->map ? game->map->GetComponent<MapScripts>() : nullptr)
    builder->levelText.reset();
}

bool DailyRecord::OnWin() {
  if (!playing_) return false;
  RecordWin(*playing_);
  return true;
}
