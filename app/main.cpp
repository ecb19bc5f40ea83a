// arrowcubes: the game. Sub-commands and options are parsed in app/cli.
#include "app/cli/Cli.h"

int main(int argc, char** argv) { return arrowcubes::cli::Main(argc, argv); }
