// `arrowcubes sim`: plays a level headless with scripted taps and prints the
// outcome as one JSON object.
#pragma once

namespace cli {

// argv[0] is the program, argv[1] "sim". Returns the exit code.
int RunSim(int argc, char** argv);

}  // namespace cli
