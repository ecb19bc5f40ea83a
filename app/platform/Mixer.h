// Mixes the scene's audio events into one mono stream: one voice per audio
// source, restarted by a new play of that source, ended by its stop or at the
// end of a clip that does not loop. Plain code; the audio outputs run it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Audio.h"

namespace arrowcubes::platform {

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;

  explicit Mixer(int sampleRate = 44100) : rate_(sampleRate) {}
  void Apply(const std::vector<eng::AudioEvent>& events);
  // Writes `frames` samples, each within -1 to 1.
  void Mix(float* out, int frames);
  size_t voiceCount() const { return voices_.size(); }
  int sampleRate() const { return rate_; }

 private:
  struct Voice {
    uint64_t source;
    std::shared_ptr<const eng::AudioClip> clip;
    double position;  // in clip samples
    double step;      // clip samples per output sample
    float volume;
    bool loop;
  };
  std::vector<Voice> voices_;
  int rate_;
};

}  // namespace arrowcubes::platform
