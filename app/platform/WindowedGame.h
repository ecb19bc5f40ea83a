// The game in a window, and its screenshots: the play scene set up for the
// window's size, drawn, heard and played with the mouse or a touch screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace arrowcubes::platform {

struct GameLaunch {
  int mode = 1;                       // 1: arrow mode, 2: light mode
  int level = 0;                      // 0: the mode's saved progress
  std::optional<std::string> levelFile;  // a level file played in place of the shipped one
  std::filesystem::path store;        // empty: the player's own store
  int windowWidth = 540, windowHeight = 960;
  bool fullscreen = false;
  uint64_t seed = 1;
  int maxFrames = 0;                  // quit after this many turns of the frame loop; 0: when the window closes
  bool printCellPixels = false;       // tell, on standard output, where cells and result buttons are
  bool printUiPixels = false;         // tell, on standard output, where the shown controls are, by path
  bool printFirstFrame = false;       // tell when the first frame was shown (the steady clock, seconds)
  std::string lang;                   // "zh", "en"; empty: the kept choice, or the system's
  // The first-play cards. In a window they show unless a tool drives it (one
  // of the --print options); a screenshot has them only when asked.
  bool cards = false;
  // `--zoom FACTOR@ROW,COL` for a screenshot: the board zoomed once play opens.
  float zoom = 1;
  int zoomRow = 0, zoomCol = 0;

  // A screenshot instead of a window.
  std::filesystem::path screenshot;
  int screenWidth = 1080, screenHeight = 1920;
  double seconds = -1;  // game time before the shot; below 0: until play opens (and the taps are done)
  struct Tap {
    int row = 0, col = 0;
    double at = -1;  // seconds after play opened; below 0: when the board rests
    std::string uiPath;  // not empty: a click on the interface element at the end of this path
  };
  std::vector<Tap> taps;
  float maxSeconds = 30;  // the longest wait for play to open or the board to rest
};

class WindowedGame {
 public:
  // Runs the game until its window closes. The exit status of the program.
  static int Run(const GameLaunch& launch);
  // Renders one frame without a display and writes it as a PNG file.
  static int Screenshot(const GameLaunch& launch);
};

}  // namespace arrowcubes::platform
