// The command line of the game: `arrowcubes [options]` starts the game,
// `arrowcubes sim ...` plays a level headless.
#pragma once

namespace arrowcubes::cli {

int Main(int argc, char** argv);

}  // namespace arrowcubes::cli
