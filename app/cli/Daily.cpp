/*
 * Prints the level of one calendar day once its winning line has been played through. RunDaily
 * reads the options, has the level built for that day and mode, turns the line into taps and hands
 * them to PlayWins. The level text is printed only if that replay wins. The exit code is 2 for bad
 * options, 1 for a line that fails and 0 otherwise.
 */
#include "app/cli/Daily.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/Options.h"
#include "app/cli/Solve.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "levels/DailyLevel.h"

namespace cli {

int RunDaily(int argc, char** argv) {
  // Skips the program name and the subcommand, so argc must be at least 2.
  std::vector<std::string> args(argv + 2, argv + argc);
  std::string date;
  int mode = 1;
  model::Date day;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--date") date = OptionValue(args, i);
      else if (a == "--mode") mode = ParseInt(a, OptionValue(args, i), 1, 2);
      else if (a == "--help" || a == "-h") {
        std::puts("usage: arrowcubes daily --date YYYY-MM-DD [--mode 1|2]\n"
                  "Prints the day's level file; its par, grade and winning line go to standard error.");
        return 0;
      } else throw UsageError("unknown option \"" + a + "\"");
    }
    if (date.empty()) throw UsageError("give --date YYYY-MM-DD");
    day = model::ParseDate(date);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "arrowcubes daily: %s\n", e.what());
    return 2;
  } catch (const eng::Error& e) {
    std::fprintf(stderr, "arrowcubes daily: %s\n", e.what());
    return 2;
  }
  eng::Log::SetEcho(false);
  const model::DailyLevel level = model::MakeDailyLevel(day, mode);
  std::vector<Tap> line;
  // Only row and column are known here; the other two Tap fields stay empty. PlayWins and LineText
  // share this list.
  for (const auto& [r, c] : level.line) line.push_back({r, c, {}, {}});
  // The graph of boards found the line; the game has the last word.
  if (!PlayWins(level.text, line, mode)) {
    std::fprintf(stderr, "arrowcubes daily: the line of %s does not win in the game\n", date.c_str());
    return 1;
  }
  std::printf("%s\n", level.text.c_str());
  std::fprintf(stderr, "daily %s mode %d: par %d, grade %d, look-ahead wins %.1f%%, line %s (proven through the game)\n",
               date.c_str(), mode, level.par, level.grade, 100 * level.lookAhead, LineText(line).c_str());
  return 0;
}

}  // namespace cli
