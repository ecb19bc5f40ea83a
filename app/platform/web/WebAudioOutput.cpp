#ifdef __EMSCRIPTEN__

#include "app/platform/web/WebAudioOutput.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

// The browser's side: one audio context, and the buffers handed to it, each
// started where the one before it ends (or now, after a gap). A suspended
// context holds its clock, so what is queued waits with it. Module.webSound
// keeps the context and the end of each buffer not yet heard.
EM_JS(int, web_sound_open, (int rate), {
  try {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    Module.webSound = { ctx: new Context(), rate: rate, next: 0, ends: [], playing: [] };
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, web_sound_close, (), {
  var s = Module.webSound;
  if (!s) return;
  s.playing.forEach(function (p) { try { p.stop(); } catch (e) {} });
  s.ctx.close();
  Module.webSound = null;
});
EM_JS(int, web_sound_running, (), {
  return Module.webSound && Module.webSound.ctx.state === 'running' ? 1 : 0;
});
EM_JS(void, web_sound_suspend, (), {
  if (Module.webSound && Module.webSound.ctx.state === 'running') Module.webSound.ctx.suspend();
});
EM_JS(void, web_sound_resume, (), {
  if (Module.webSound && Module.webSound.ctx.state === 'suspended') Module.webSound.ctx.resume();
});
// Forgets the buffers already heard, so that what is left counts as queued.
EM_JS(void, web_sound_heard, (), {
  var s = Module.webSound, now = s.ctx.currentTime, n = 0;
  while (n < s.ends.length && s.ends[n] <= now) ++n;
  s.ends.splice(0, n);
  s.playing.splice(0, n);
});
EM_JS(int, web_sound_queued, (), { return Module.webSound ? Module.webSound.ends.length : 0; });
EM_JS(void, web_sound_queue, (const float* samples, int frames), {
  var s = Module.webSound;
  var buffer = s.ctx.createBuffer(1, frames, s.rate);
  buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames));
  var source = s.ctx.createBufferSource();
  source.buffer = buffer;
  source.connect(s.ctx.destination);
  var at = Math.max(s.ctx.currentTime, s.next);
  source.start(at);
  s.next = at + frames / s.rate;
  s.ends.push(s.next);
  s.playing.push(source);
});

namespace arrowcubes::platform {

WebAudioOutput::WebAudioOutput() : mixer_(kRate), mix_(kBufferFrames) {}

void WebAudioOutput::Open() {
  if (opened_) return;
  opened_ = true;
  sound_ = web_sound_open(kRate) != 0;
  if (!sound_) eng::Log::Write("audio: the browser gives no audio output; the game plays silently");
}

WebAudioOutput::~WebAudioOutput() {
  if (sound_) web_sound_close();
}

bool WebAudioOutput::Running() const { return web_sound_running() != 0; }

void WebAudioOutput::Pause() {
  if (!sound_) return;
  web_sound_suspend();
  if (paused_) return;
  paused_ = true;
  resuming_ = false;
}

void WebAudioOutput::Resume() {
  if (!paused_ || hidden_ || !sound_) return;
  web_sound_resume();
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
  if (!sound_) return;
  mixer_.Apply(events);
  if (mixer_.voiceCount() > 0) Resume();
  Feed();
  if (!sounding()) Pause();
}

void WebAudioOutput::Feed() {
  web_sound_heard();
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
  for (int waiting = web_sound_queued(); waiting < kBuffers && mixer_.voiceCount() > 0; ++waiting) {
    mixer_.Mix(mix_.data(), kBufferFrames);
    for (float& v : mix_) {
      peak = std::max(peak, std::abs(v));
      v = std::clamp(v, -1.0f, 1.0f);
    }
    ++queued;
    web_sound_queue(mix_.data(), kBufferFrames);
  }
  // Told to the page: what reached the browser, and how loud at most.
  if (queued > 0)
    EM_ASM({
      if (typeof arrowcubesWeb === 'undefined') return;
      arrowcubesWeb.audioBuffers = (arrowcubesWeb.audioBuffers || 0) + $0;
      arrowcubesWeb.audioPeak = Math.max(arrowcubesWeb.audioPeak || 0, $1);
    }, queued, peak);
}

bool WebAudioOutput::sounding() const {
  if (!sound_) return false;
  if (mixer_.voiceCount() > 0) return true;
  web_sound_heard();
  return web_sound_queued() > 0 && (Running() || resuming_);
}

void WebAudioOutput::Hold(bool hidden) {
  if (!sound_) return;
  hidden_ = hidden;
  if (hidden)
    Pause();
  else if (sounding())
    Resume();
}

void WebAudioOutput::Pump() {
  if (!sound_ || hidden_) return;
  Feed();
  if (!sounding()) Pause();
}

void WebAudioOutput::Unlock() {
  Open();
  if (!sound_) return;
  // Inside the browser's handler of the gesture, where a resume is allowed.
  if (paused_)
    Resume();
  else
    web_sound_resume();
}

}  // namespace arrowcubes::platform

#endif  // __EMSCRIPTEN__
