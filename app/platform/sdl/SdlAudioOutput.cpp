/*
 * Opens an SDL device whose audio thread pulls samples from the mixer, while Submit feeds events
 * into that same mixer under the device lock. If the subsystem or the device fails to open,
 * device_ stays 0 and Submit drops its events.
 */
#include "app/platform/sdl/SdlAudioOutput.h"

#include <string>

#include "engine/Log.h"

namespace arrowcubes::platform {

SdlAudioOutput::SdlAudioOutput() : mixer_(44100) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    eng::Log::Write(std::string("audio: no output device (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = mixer_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  // SDL converts to what the device wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    eng::Log::Write(std::string("audio: no output device (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  // SDL opens a device paused, so the callback starts running only from here.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  // Closed before the members are destroyed, because the callback uses mixer_.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Submit(std::vector<eng::AudioEvent> events) {
  if (!device_ || events.empty()) return;
  SDL_LockAudioDevice(device_);
  mixer_.Apply(events);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
  // Runs on the audio thread with the device locked.
  auto* out = static_cast<SdlAudioOutput*>(self);
  // len is in bytes: 4096 bytes are 1024 mono floats.
  out->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

}  // namespace arrowcubes::platform
