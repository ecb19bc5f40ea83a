/*
 * Turns Play and Stop calls into time-stamped events in one log shared by the process, and judges
 * from the scene's clock whether a source still sounds. A clip that runs out does not mark its
 * source stopped, so a later Stop still logs an event.
 */
#include "engine/Audio.h"

#include <atomic>

#include "engine/Scene.h"

namespace eng {

namespace {
std::atomic<uint64_t> nextSourceId{1};
}

AudioLog& AudioLog::Instance() {
  static AudioLog log;
  return log;
}

int AudioLog::CountPlays(std::string_view clipName) const {
  int n = 0;
  for (auto& e : events_)
    if (e.kind == AudioEvent::Kind::Play && e.clip && e.clip->name == clipName) ++n;
  return n;
}

AudioSource::AudioSource() : id_(nextSourceId++) {}
// The copy gets its own id and starts out stopped, even when the original is playing.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentT<AudioSource>(o), clip(o.clip), volume(o.volume), loop(o.loop), id_(nextSourceId++) {}

void AudioSource::Play() {
  Scene* s = scene();
  startedAt_ = s ? s->time() : 0;
  stopped_ = false;
  AudioLog::Instance().Add({AudioEvent::Kind::Play, clip, volume, loop, id_, startedAt_});
}

void AudioSource::Stop() {
  if (stopped_) return;
  stopped_ = true;
  Scene* s = scene();
  AudioLog::Instance().Add({AudioEvent::Kind::Stop, clip, volume, loop, id_, s ? s->time() : 0});
}

bool AudioSource::isPlaying() const {
  if (stopped_ || !clip) return false;
  if (loop) return true;
  Scene* s = scene();
  return s && s->time() - startedAt_ < clip->length();
}

}  // namespace eng
