// Sound in the browser: the Mixer's stream in short buffers, each played by
// Web Audio right after the one before it (no OpenAL layer: its script was a
// sixth of the page's, for one source). The page's audio
// stays suspended until the player's first tap (see WebWindow::OnGesture);
// until then the buffers are dropped rather than heard late. Buffers are
// queued only while a voice plays, and with none the browser's sound is
// paused (its rendering and its timers stop): silence costs nothing.
#pragma once

#include <vector>

#include "app/platform/AudioOutput.h"
#include "app/platform/Mixer.h"

namespace arrowcubes::platform {

class WebAudioOutput : public AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferFrames = 1024;  // 23 ms
  static constexpr int kBuffers = 8;  // 186 ms: a timer's pump keeps it full while the frame loop sleeps

  // Silent until Open: the browser's audio takes a while to set up, and the
  // first frame need not wait for it.
  WebAudioOutput();
  void Open();
  ~WebAudioOutput() override;
  WebAudioOutput(const WebAudioOutput&) = delete;
  WebAudioOutput& operator=(const WebAudioOutput&) = delete;

  void Submit(std::vector<eng::AudioEvent> events) override;
  bool playing() const override { return sound_; }
  // A voice plays, or what was queued is still being heard: the frame loop
  // must go on feeding or draining.
  bool sounding() const;
  // The page hidden: the browser's sound stops where it is; shown, it goes on
  // (when it ran before).
  void Hold(bool hidden);
  // A tap: the browser allows sound from within it.
  void Unlock();
  // Keeps the queue full between frames (music while nothing moves).
  void Pump();

 private:
  void Feed();
  bool Running() const;
  void Pause();
  void Resume();

  Mixer mixer_;
  std::vector<float> mix_;
  bool opened_ = false;
  bool sound_ = false;     // the browser gave an audio context
  bool paused_ = false;    // by us, for silence or a hidden page
  bool hidden_ = false;
  bool resuming_ = false;  // our resume is on its way: what is queued now plays when it lands
  bool everRan_ = false;   // the browser has let the sound run (a tap, or no rule against it)
};

}  // namespace arrowcubes::platform
