// `arrowcubes daily --date YYYY-MM-DD [--mode 1|2]`: that day's level file on
// standard output, proven through the game, its par and grade on standard error.
#pragma once

namespace cli {

int RunDaily(int argc, char** argv);

}  // namespace cli
