// Plays the game's sound effects by name and holds the two music sources.
#pragma once

#include <string>
#include <string_view>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class AudioManager : public eng::ComponentT<AudioManager> {
 public:
  eng::Ref<eng::AudioSource> backgroundMusic;
  eng::Ref<eng::AudioSource> mapSound;
  bool soundIsOn = true;
  // The music's own switch, kept in the store; music plays only while this
  // and the sound switch are both on.
  bool musicIsOn = true;
  static constexpr const char* kMusicKey = "musicOn";
  eng::Ref<eng::AudioSource> touchSound;
  eng::Ref<eng::AudioSource> cubeclick;
  eng::Ref<eng::AudioSource> victorySound;
  eng::Ref<eng::AudioSource> deathSound;
  eng::Ref<eng::AudioSource> walldeathSound;
  eng::Ref<eng::AudioSource> bombdeathSound;

  void Start() override;
  void PlaySoundByName(std::string_view name);
  eng::AudioSource* GetSoundByName(std::string_view name);
  void PlayOtherSoundByName(std::string_view name);
  eng::Routine CreatSoundByName(std::string name);
  void SetAudioState(bool v) { soundIsOn = v; }
  void PlayBackgroundMusic();
  // Starts the music when both switches are on and it is not playing; stops it otherwise.
  void FollowMusicSwitches();
  // Sets the music switch, keeps it in the store, and follows it.
  void SetMusicState(bool on);
  void StopBackgroundMusic();
  void perLoadAudio(std::string_view index);
  void PlayAudio();
  void stopAudio();
};
