#include "app/cli/Cli.h"

#include "app/cli/Sim.h"

#include <cstdio>
#include <cstring>

namespace arrowcubes::cli {

int Main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "sim") == 0) return ::cli::RunSim(argc, argv);
  if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
    std::printf("arrowcubes %s\n", ARROWCUBES_VERSION);
    return 0;
  }
  std::fprintf(stderr, "arrowcubes: the window front end is not built yet\n");
  return 0;
}

}  // namespace arrowcubes::cli
