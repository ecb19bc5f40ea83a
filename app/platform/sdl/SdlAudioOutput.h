// Plays the mix through one SDL audio device: 44.1 kHz mono float. When no
// device opens, the game goes on silently and the log says so once.
#pragma once

#include <SDL2/SDL.h>

#include "app/platform/AudioOutput.h"
#include "app/platform/Mixer.h"

namespace arrowcubes::platform {

class SdlAudioOutput : public AudioOutput {
 public:
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void Submit(std::vector<eng::AudioEvent> events) override;
  bool playing() const override { return device_ != 0; }

 private:
  static void Callback(void* self, Uint8* stream, int len);

  Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace arrowcubes::platform
