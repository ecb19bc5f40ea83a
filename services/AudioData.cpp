#include "services/AudioData.h"

#include "services/AudioManager.h"

AudioData* AudioData::Instance = nullptr;

AudioData* AudioData::GetInstance() {
  if (!Instance) Instance = new AudioData();
  return Instance;
}

// Before a sound player has started (or after its scene went) there is nobody
// to play the click: the request is dropped.
void AudioData::PlaySound(std::string_view name) {
  if (AudioManager* sp = audiosp.get()) sp->PlayOtherSoundByName(name);
}
