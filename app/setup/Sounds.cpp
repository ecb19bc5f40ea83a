#include "app/setup/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace setup {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

struct Synth {
  std::vector<float> out;
  uint32_t noiseState = 0x9e3779b9u;

  float Noise() {  // xorshift: the same clip every run
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return static_cast<float>(noiseState) / 2147483648.0f - 1.0f;
  }
  void Ensure(size_t n) {
    if (out.size() < n) out.resize(n, 0.0f);
  }
  // A tone gliding from f0 to f1 with a quick attack and an exponential decay.
  // The decay, and a tone that holds its pitch, step by multiplying: a sine
  // and an exponential per sample made start-up wait for the music.
  void Tone(float start, float length, float f0, float f1, float gain, float decay) {
    size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
    Ensure(a + n);
    const double fall = std::exp(-static_cast<double>(decay) / kRate);
    double env = 1;
    if (f0 == f1) {
      const double w = kTau * static_cast<double>(f0) / kRate;
      const double cw = std::cos(w), sw = std::sin(w);
      double re = cw, im = sw;  // the phase after the first step, as the glide has it
      for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        out[a + i] += gain * std::min(1.0f, t * 400) * static_cast<float>(env * im);
        env *= fall;
        const double r = re * cw - im * sw;
        im = re * sw + im * cw;
        re = r;
      }
      return;
    }
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / kRate;
      float f = f0 + (f1 - f0) * (static_cast<float>(i) / n);
      phase += kTau * f / kRate;
      out[a + i] += gain * std::min(1.0f, t * 400) * static_cast<float>(env) * std::sin(phase);
      env *= fall;
    }
  }
  // Low-passed noise with a decay: thuds and crashes.
  void Burst(float start, float length, float gain, float decay, float smooth) {
    size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
    Ensure(a + n);
    const double fall = std::exp(-static_cast<double>(decay) / kRate);
    double env = 1;
    float y = 0;
    for (size_t i = 0; i < n; ++i) {
      y += (Noise() - y) * smooth;
      out[a + i] += gain * static_cast<float>(env) * y;
      env *= fall;
    }
  }
};

}  // namespace

std::shared_ptr<const eng::AudioClip> SynthesizeClip(std::string_view name) {
  Synth s;
  if (name == "touch") {
    s.Tone(0, 0.06f, 1200, 1000, 0.35f, 60);
  } else if (name == "cubeclick") {
    s.Tone(0, 0.09f, 220, 180, 0.5f, 40);
    s.Burst(0, 0.03f, 0.25f, 120, 0.5f);
  } else if (name == "victory") {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) s.Tone(i * 0.12f, 0.35f, notes[i], notes[i], 0.3f, 6);
  } else if (name == "death") {
    s.Tone(0, 0.25f, 660, 180, 0.4f, 14);
    s.Burst(0, 0.12f, 0.2f, 30, 0.3f);
  } else if (name == "walldeath") {
    s.Burst(0, 0.3f, 0.5f, 14, 0.15f);
    s.Tone(0, 0.2f, 110, 70, 0.3f, 18);
  } else if (name == "bombdeath") {
    s.Burst(0, 0.6f, 0.8f, 7, 0.08f);
    s.Tone(0, 0.4f, 90, 40, 0.5f, 8);
  }
  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = kRate;
  for (float& v : s.out) v = std::clamp(v, -1.0f, 1.0f);
  clip->samples = std::move(s.out);
  return clip;
}

}  // namespace setup
