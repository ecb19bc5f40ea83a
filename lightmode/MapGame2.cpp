#include "lightmode/MapGame2.h"

#include "engine/Log.h"

// Light mode has no rules, pieces or levels yet; a build says so and leaves the
// board empty.
void MapGame2::initGrounds() { eng::Log::Write("light mode is not built yet"); }
