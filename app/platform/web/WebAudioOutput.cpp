#ifdef __EMSCRIPTEN__

#include "app/platform/web/WebAudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

// The pause of a device (ALC_SOFT_pause_device), from the browser's OpenAL.
extern "C" {
void emscripten_alcDevicePauseSOFT(ALCdevice* device);
void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
}

namespace arrowcubes::platform {

WebAudioOutput::WebAudioOutput() : mixer_(kRate), mix_(kBufferFrames), pcm_(kBufferFrames) {}

void WebAudioOutput::Open() {
  if (opened_) return;
  opened_ = true;
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  if (!context) {
    if (device) alcCloseDevice(device);
    eng::Log::Write("audio: the browser gives no audio output; the game plays silently");
    return;
  }
  alcMakeContextCurrent(context);
  device_ = device;
  context_ = context;
  alGenSources(1, &source_);
  free_.resize(kBuffers);
  alGenBuffers(kBuffers, free_.data());
}

WebAudioOutput::~WebAudioOutput() {
  if (source_) {
    alSourceStop(source_);
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    std::vector<ALuint> q(static_cast<size_t>(queued));
    if (queued > 0) alSourceUnqueueBuffers(source_, queued, q.data());
    free_.insert(free_.end(), q.begin(), q.end());
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(free_.size()), free_.data());
  }
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
  if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool WebAudioOutput::Running() const {
  return EM_ASM_INT({
    return (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'running') ? 1 : 0;
  }) != 0;
}

void WebAudioOutput::Pause() {
  if (!device_) return;
  if (!paused_) {
    emscripten_alcDevicePauseSOFT(static_cast<ALCdevice*>(device_));
    paused_ = true;
    resuming_ = false;
    return;
  }
  // The browser's OpenAL resumes its sound at any touch on the page, paused or not.
  EM_ASM({
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'running')
      AL.currentCtx.audioCtx.suspend();
  });
}

void WebAudioOutput::Resume() {
  if (!paused_ || hidden_ || !device_) return;
  emscripten_alcDeviceResumeSOFT(static_cast<ALCdevice*>(device_));
  paused_ = false;
  resuming_ = true;
}

void WebAudioOutput::Submit(std::vector<eng::AudioEvent> events) {
  if (!opened_) {
    // Not yet open: as when the browser holds the sound back, the voices
    // run on unheard.
    mixer_.Apply(events);
    mixer_.Mix(mix_.data(), kRate / 60);
    return;
  }
  if (!source_) return;
  mixer_.Apply(events);
  if (mixer_.voiceCount() > 0) Resume();
  Feed();
  if (!sounding()) Pause();
}

void WebAudioOutput::Feed() {
  ALint done = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
  while (done-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    free_.push_back(b);
  }
  const bool running = Running();
  if (running && !everRan_) EM_ASM({ if (typeof arrowcubesWeb !== 'undefined') arrowcubesWeb.soundRan = true; });
  everRan_ = everRan_ || running;
  if (running) resuming_ = false;
  if (!running && !(resuming_ && everRan_)) {
    // Suspended until the first tap: the voices run on unheard rather than
    // being played late.
    mixer_.Mix(mix_.data(), kRate / 60);
    return;
  }
  // Called once a frame (at 60 Hz, 735 samples): keep the queue full while
  // a voice plays; with none, let it run dry.
  float peak = 0;
  int queued = 0;
  while (!free_.empty() && mixer_.voiceCount() > 0) {
    mixer_.Mix(mix_.data(), kBufferFrames);
    for (float v : mix_) peak = std::max(peak, std::abs(v));
    ++queued;
    for (int i = 0; i < kBufferFrames; ++i)
      pcm_[static_cast<size_t>(i)] = static_cast<short>(std::clamp(mix_[static_cast<size_t>(i)], -1.0f, 1.0f) * 32767);
    ALuint b = free_.back();
    free_.pop_back();
    alBufferData(b, AL_FORMAT_MONO16, pcm_.data(), kBufferFrames * static_cast<ALsizei>(sizeof(short)), kRate);
    alSourceQueueBuffers(source_, 1, &b);
  }
  // Told to the page: what reached the browser, and how loud at most.
  if (queued > 0)
    EM_ASM({
      if (typeof arrowcubesWeb === 'undefined') return;
      arrowcubesWeb.audioBuffers = (arrowcubesWeb.audioBuffers || 0) + $0;
      arrowcubesWeb.audioPeak = Math.max(arrowcubesWeb.audioPeak || 0, $1);
    }, queued, peak);
  if (queued == 0) return;
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(source_);
}

bool WebAudioOutput::sounding() const {
  if (!source_) return false;
  if (mixer_.voiceCount() > 0) return true;
  ALint queued = 0, done = 0;
  alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
  return queued > done && (Running() || resuming_);
}

void WebAudioOutput::Hold(bool hidden) {
  if (!source_) return;
  hidden_ = hidden;
  if (hidden)
    Pause();
  else if (sounding())
    Resume();
}

void WebAudioOutput::Pump() {
  if (!source_ || hidden_) return;
  Feed();
  if (!sounding()) Pause();
}

void WebAudioOutput::Unlock() {
  Open();
  if (!source_) return;
  // Inside the browser's handler of the gesture, where a resume is allowed.
  if (paused_)
    Resume();
  else
    EM_ASM({
      if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'suspended')
        AL.currentCtx.audioCtx.resume();
    });
}

}  // namespace arrowcubes::platform

#endif  // __EMSCRIPTEN__
