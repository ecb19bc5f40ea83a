// An audio output that plays nothing: it mixes on demand, so a test can hear
// what a device would have played.
#pragma once

#include <vector>

#include "app/platform/AudioOutput.h"
#include "app/platform/Mixer.h"

namespace arrowcubes::platform {

class RecordingAudioOutput : public AudioOutput {
 public:
  void Submit(std::vector<eng::AudioEvent> events) override {
    mixer.Apply(events);
    submitted.insert(submitted.end(), events.begin(), events.end());
  }
  bool playing() const override { return true; }
  std::vector<float> Pull(int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    mixer.Mix(out.data(), frames);
    return out;
  }

  Mixer mixer;
  std::vector<eng::AudioEvent> submitted;
};

}  // namespace arrowcubes::platform
