// The play scene: everything the rules leave to the scene. The game controller
// with its "Map" (both level builders) and the containers "Grounds", "TopWall"
// and "LeftWall"; the camera and the four lights; the templates of the pieces
// with their names, tags, trigger volumes and looks; the resources by path; the
// interface (level label, result and loss panels, debug panel); the sound
// player with its sources. The window front end, `arrowcubes sim` and the tests
// all play in this one scene.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Scene.h"

class GameManage;
class MapScripts;
class AudioManager;

namespace setup {

struct PlaySceneOptions {
  uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
  // A level text to build in place of the shipped files, and its name in messages.
  std::optional<std::string> levelText;
  std::string levelSource;
  // The first-play cards: on for a player, off for headless runs and tools
  // unless they ask, so that scripted lines play as they always did.
  bool cards = false;
  // The music and the sound effects written after the scene is built, a
  // piece at a time by WriteHeldMusic(), where the first frame must not wait
  // for them (the page). Until written a sound effect is silent, its length 0.
  bool musicLater = false;
  // The advertising service and the scene's part of it started by
  // StartHeldAds() (the page, after its first frame) rather than at the
  // level's build.
  bool adsLater = false;
};

// Trigger volumes of the pieces: cells are one unit apart, so pieces at rest in
// neighbouring cells never touch, while a bump of 0.18 and a wall standing 0.05
// past its cell do.
constexpr float kPieceTriggerSize = 0.96f;
// Vertical field of view: tan(half) = 1 / 1.4164498, so that the framing of the
// level builder makes the view exactly as high as it wants at the board.
float CameraFieldOfView();

// Registers the templates, resources and clips (once), then builds the scene.
// The game controller starts the level on the first frame.
std::unique_ptr<eng::Scene> BuildPlayScene(const PlaySceneOptions& options = {});

// Writes a sound effect or else a bar of the music held back by musicLater
// (all of it with `all`); false once none is left to write. Finish it before
// any sound is heard.
bool WriteHeldMusic(bool all = false);
// Writes every sound effect still held: before a tap is taken, whose sounds
// (and the game's wait for their length) must be the written ones.
void WriteHeldSounds();

// Starts what adsLater held back (once); nothing when none was.
void StartHeldAds(eng::Scene& scene);

GameManage* FindGameManage(eng::Scene& scene);
MapScripts* FindMapScripts(eng::Scene& scene);
AudioManager* FindAudioManager(eng::Scene& scene);

}  // namespace setup
