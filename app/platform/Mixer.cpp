/*
 * Keeps a list of playing voices: Apply changes it from scene events, and Mix adds the voices into
 * a buffer, advances them and drops those that have finished.
 */
#include "app/platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace arrowcubes::platform {

void Mixer::Apply(const std::vector<eng::AudioEvent>& events) {
  for (const eng::AudioEvent& e : events) {
    // Done for each event before its kind is looked at, so a stop, or a play without a usable
    // clip, also silences the source.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == e.sourceId; });
    if (e.kind != eng::AudioEvent::Kind::Play || !e.clip || e.clip->samples.empty() || e.clip->sampleRate <= 0)
      continue;
    if (voices_.size() >= kMaxVoices) {
      // The oldest one-shot goes first; music loops stay.
      auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
      voices_.erase(it != voices_.end() ? it : voices_.begin());
    }
    // A 22050 Hz clip in a 44100 Hz output steps by 0.5, so each clip sample lasts two output
    // samples.
    voices_.push_back({e.sourceId, e.clip, 0.0, static_cast<double>(e.clip->sampleRate) / rate_, e.volume, e.loop});
  }
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples;
    const double n = static_cast<double>(s.size());
    for (int i = 0; i < frames; ++i) {
      if (v.position >= n) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, n);
      }
      auto k = static_cast<size_t>(v.position);
      float frac = static_cast<float>(v.position - static_cast<double>(k));
      float a = s[k];
      // Past the last sample a loop blends toward its first one, which avoids a jump at the seam.
      float b = k + 1 < s.size() ? s[k + 1] : (v.loop ? s[0] : a);
      out[i] += (a + (b - a) * frac) * v.volume;
      v.position += v.step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return !v.loop && v.position >= static_cast<double>(v.clip->samples.size());
  });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace arrowcubes::platform
