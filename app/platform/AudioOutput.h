// Audio output, behind one small interface: the desktop build plays through
// an SDL audio device, the tests record. Both mix with a Mixer.
#pragma once

#include <vector>

#include "engine/Audio.h"

namespace arrowcubes::platform {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // The plays and stops of the frames just run, in their order.
  virtual void Submit(std::vector<eng::AudioEvent> events) = 0;
  // False when no device could be opened: the game goes on silently.
  virtual bool playing() const = 0;
};

}  // namespace arrowcubes::platform
