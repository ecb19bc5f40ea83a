// Lets a piece reach the sound player without searching the scene.
#pragma once

#include <string_view>

#include "engine/Ref.h"

class AudioManager;

class AudioData {
 public:
  static AudioData* Instance;
  static AudioData* GetInstance();

  eng::Ref<AudioManager> audiosp;

  void SetAudiosp(AudioManager* sp) { audiosp = sp; }
  void PlaySound(std::string_view name);
};
