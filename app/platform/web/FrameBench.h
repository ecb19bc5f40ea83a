// One frame of a 21 x 21 level, timed the same way on every build: game step,
// reading the scene, drawing into a multisampled image of 540 x 960,
// resolving it and waiting for the driver. The web page runs it with ?bench=frame, the desktop
// with arrowcubes_frame_bench; the two medians make the browser's ratio.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Scene;
}

namespace arrowcubes::platform {

class GlRenderer;

struct FrameBenchResult {
  double dropMs = 0;  // median frame while every piece drops in
  double playMs = 0;  // median frame in play, a tap every half second
  double playLogicMs = 0;  // of which the game step and reading the scene, no drawing
  size_t meshes = 0;
  int drawCalls = 0;
};

constexpr int kFrameBenchWidth = 540, kFrameBenchHeight = 960, kFrameBenchSamples = 4;

// A 21 x 21 board: bands of arrow cubes of all four ways, a few walls, moving
// walls and bombs, so that taps slide groups, kill cubes and set off blasts.
std::string FrameBenchLevel();
// That level's play scene on a screen of the frame's size, the game's data
// started afresh: as the benchmarks and the draw list's tests play it.
std::unique_ptr<eng::Scene> BuildFrameBenchScene();

// Needs a current context. `now` is seconds.
FrameBenchResult RunFrameBench(GlRenderer& renderer, const std::function<double()>& now);

}  // namespace arrowcubes::platform
