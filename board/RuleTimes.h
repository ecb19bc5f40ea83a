// The timings of the arrow rules, in seconds: the pieces run them over the
// frames, and the search model orders what happens after a move by them. One
// number changed here changes both.
#pragma once

namespace ruletimes {

// Cube groups and moving walls slide this many cells a second.
constexpr float kSlideSpeed = 10;
// A stopped group waits, then bumps: steps a little forward and as many back.
constexpr float kBumpWait = 0.03f;
constexpr int kBumpSteps = 5;
constexpr float kBumpStep = 0.02f;
// The first step forward reaches the cell ahead: a neighbour is touched then.
constexpr float kBumpTouch = kBumpWait + kBumpStep;
constexpr float kBumpLength = kBumpWait + 2 * kBumpSteps * kBumpStep;
// A bomb touched goes off after this; a bomb in a blast after this.
constexpr float kTouchedBombDelay = 0.03f;
constexpr float kChainedBombDelay = 0.2f;
// A moving wall's block is taken apart after it arrives.
constexpr float kWallCleanUp = 0.03f;
// The opening drop of both modes, and the wait before play opens.
constexpr float kDropLength = 1;
constexpr float kPlayOpens = 1.5f;

// Whole hundredths of a second, as the search model counts time.
constexpr int Hundredths(float seconds) { return static_cast<int>(seconds * 100 + 0.5f); }

}  // namespace ruletimes
