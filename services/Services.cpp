// Stubs until the sound and haptics services are written.
#include "services/AudioData.h"
#include "services/AudioManager.h"
#include "services/VibrationUtil.h"

AudioData* AudioData::Instance = nullptr;
AudioData* AudioData::GetInstance() {
  // Made on the first call and handed out again on later ones; nothing here deletes it.
  if (!Instance) Instance = new AudioData();
  return Instance;
}
void AudioData::PlaySound(std::string_view) {}

void AudioManager::Start() {}
void AudioManager::PlaySoundByName(std::string_view) {}
// Null is the answer for every name, so a caller has to test it before use.
eng::AudioSource* AudioManager::GetSoundByName(std::string_view) { return nullptr; }
void AudioManager::PlayOtherSoundByName(std::string_view) {}
// co_return is what makes this a coroutine; without it the body would return no Routine at all.
// The one it gives ends without making a sound.
eng::Routine AudioManager::CreatSoundByName(std::string) { co_return; }
void AudioManager::PlayBackgroundMusic() {}
void AudioManager::StopBackgroundMusic() {}
void AudioManager::perLoadAudio(std::string_view) {}
void AudioManager::PlayAudio() {}
void AudioManager::stopAudio() {}

VibrationUtil* VibrationUtil::instance = nullptr;
VibrationUtil* VibrationUtil::Instance() {
  if (!instance) instance = new VibrationUtil();
  return instance;
}
void VibrationUtil::PlayVibration() {}
void VibrationUtil::PlayLightVibration() {}
void VibrationUtil::PlayMediumVibration() {}
