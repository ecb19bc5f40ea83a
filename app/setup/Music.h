// The background music: our own arrangement of a canon on a ground bass
// from the 1680s (long in the public domain), synthesized at start-up. A
// 16-second loop whose last notes ring on into its start, so it joins without a click.
#pragma once

#include <memory>

#include "engine/Audio.h"

namespace setup {

std::shared_ptr<const eng::AudioClip> SynthesizeMusic();

// The same loop written a bar at a time, so that a page can show its first
// frame first: the clip has its whole length from the start and is silent
// until written. Written to its end, it equals SynthesizeMusic()'s.
class MusicWriter {
 public:
  MusicWriter();
  std::shared_ptr<const eng::AudioClip> clip() const { return clip_; }
  // Writes the next bar (and, after the last, leaves the loop finished);
  // false once there is nothing left to write.
  bool WriteBar();
  void WriteAll() {
    while (WriteBar()) continue;
  }
  bool done() const { return done_; }

 private:
  std::shared_ptr<eng::AudioClip> clip_;
  int bar_ = 0;
  bool done_ = false;
};

}  // namespace setup
