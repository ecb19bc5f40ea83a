// The level options shared by `arrowcubes sim` and the game's own command line
// (`--screenshot` takes the same ones).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A bad option: the message names it and says what was expected.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Tap {
  int row = 0;
  int col = 0;
  std::optional<float> at;  // seconds of game time after play opened; none: when the board rests
  // Not empty: a click on the interface element at the end of this path of
  // object names, in place of a tap on a cell.
  std::string uiPath;
};

// The longest frame time at which contacts are exact: a piece moves 10 cells a
// second and its trigger box is 0.96 wide, so at one cell a frame it overlaps
// every box it crosses in some frame. Longer frames let cubes skip walls.
constexpr float kMaxExactDt = 0.1f;

// `--zoom FACTOR@ROW,COL`: the board zoomed by FACTOR around a cell once play opens.
struct ZoomOption {
  float factor = 1;
  int row = 0;
  int col = 0;
};

struct LevelOptions {
  int mode = 1;
  std::optional<int> level;
  std::optional<std::string> levelFile;
  std::vector<Tap> taps;
  float dt = 1.0f / 60;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float maxSeconds = 30;
  std::optional<std::string> store;
  std::string lang;  // "zh", "en"; empty: Chinese headless, the player's language in a window
  // The advertising settings to read over the shipped ones. None: the game in
  // a window reads the user's file, a headless run none.
  std::optional<std::string> adsConfig;
  std::optional<ZoomOption> zoom;
  bool cards = false;  // the first-play cards show, as for a player
};

// The most frames a headless run may step, whatever its options.
constexpr long long kMaxFrames = 5000000;

// Reads the option at args[i] (and its value) into `out` and moves i past it.
// False when args[i] is not a level option; throws UsageError when it is one
// with a bad value.
bool ParseLevelOption(const std::vector<std::string>& args, size_t& i, LevelOptions& out);

// The value after the option at args[i]; moves i onto it. Throws UsageError
// when the option is the last argument.
const std::string& OptionValue(const std::vector<std::string>& args, size_t& i);

int ParseInt(const std::string& option, const std::string& text, int min, int max);
float ParseSeconds(const std::string& option, const std::string& text, float min, float max);
// "WxH", each from 1 to 16384.
void ParseSize(const std::string& option, const std::string& text, int& w, int& h);
Tap ParseTap(const std::string& text);
ZoomOption ParseZoom(const std::string& text);
// PATH[@T]: a click on an interface element, in the list of taps.
Tap ParseClick(const std::string& text);
// A tap time beyond --max-seconds would run for as long as it says.
void CheckTapTimes(const LevelOptions& opt);
// Refuses a frame time and a longest wait that together would run for hours.
void CheckFrameBound(const LevelOptions& opt);

// `--video reward|closed|nofill|playfail`: what the stand-in network does with
// the video that `sim` asks for. False when args[i] is another option.
bool ParseVideoOption(const std::vector<std::string>& args, size_t& i, std::optional<std::string>& video);

}  // namespace cli
