#include "app/setup/Music.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace setup {

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 1.0;  // seconds a bass note
constexpr int kBars = 16;      // two rounds of the eight-note ground

// Note numbers, 69 = A4.
double Hz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

constexpr int D2 = 38, Fs2 = 42, G2 = 43, A2 = 45, B2 = 47;
constexpr int Fs3 = 54, G3 = 55, A3 = 57, B3 = 59, Cs4 = 61, D4 = 62, E4 = 64, Fs4 = 66, G4 = 67, A4 = 69,
              B4 = 71, Cs5 = 73, D5 = 74, E5 = 76, Fs5 = 78;

// A soft voice: a sine with a little of its octave, a short rise, a long
// fall, and a fade to nothing at its end (a cut-off tone clicks). Written
// round the loop, so a note that rings past the end sounds at the start.
void Note(std::vector<float>& out, double start, double length, int note, float gain, double fall) {
  const double f = Hz(note);
  const size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
  const size_t fade = std::min<size_t>(n / 2, kRate / 20);
  const double w = 2 * std::numbers::pi * f / kRate;
  // Sine and its octave by rotation: one multiply a sample, no sin() per sample.
  double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(2 * w), s2 = std::sin(2 * w);
  double re1 = 1, im1 = 0, re2 = 1, im2 = 0;
  const double decay = std::exp(-fall / kRate);
  double env = 1;
  for (size_t i = 0; i < n; ++i) {
    double shape = env * std::min(1.0, static_cast<double>(i) / (0.012 * kRate));
    if (i + fade > n) shape *= static_cast<double>(n - i) / static_cast<double>(fade);
    out[(a + i) % out.size()] += static_cast<float>(gain * shape * (im1 + 0.25 * im2));
    env *= decay;
    double r = re1 * c1 - im1 * s1;
    im1 = re1 * s1 + im1 * c1;
    re1 = r;
    r = re2 * c2 - im2 * s2;
    im2 = re2 * s2 + im2 * c2;
    re2 = r;
  }
}

}  // namespace

MusicWriter::MusicWriter() : clip_(std::make_shared<eng::AudioClip>()) {
  clip_->name = "music";
  clip_->sampleRate = kRate;
  clip_->samples.assign(static_cast<size_t>(kBars * kBeat * kRate), 0.0f);
}

bool MusicWriter::WriteBar() {
  if (done_) return false;
  std::vector<float>& out = clip_->samples;
  if (bar_ < kBars) {
    const int ground[8] = {D2 + 12, A2, B2, Fs2, G2, D2, G2, A2};
    // Each bass note's chord, broken into four.
    const int broken[8][4] = {{D4, Fs4, A4, Fs4}, {A3, Cs4, E4, Cs4}, {B3, D4, Fs4, D4}, {Fs3, A3, Cs4, A3},
                              {G3, B3, D4, B3},   {D4, Fs4, A4, Fs4}, {G3, B3, D4, B3},  {A3, Cs4, E4, Cs4}};
    // The tune over it, one note a bass note: falling, then falling again a third below.
    const int tune[2][8] = {{Fs5, E5, D5, Cs5, B4, A4, B4, Cs5}, {D5, Cs5, B4, A4, G4, Fs4, G4, E4}};
    const int bar = bar_++;
    const double t = bar * kBeat;
    const int step = bar % 8, round = bar / 8;
    Note(out, t, kBeat * 1.6, ground[step], 0.16f, 2.2);
    for (int k = 0; k < 4; ++k) Note(out, t + k * kBeat / 4, kBeat * 0.6, broken[step][k], 0.045f, 5);
    Note(out, t, kBeat * 1.3, tune[round][step], 0.07f, 2.5);
    return true;
  }
  for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
  done_ = true;
  return true;
}

std::shared_ptr<const eng::AudioClip> SynthesizeMusic() {
  MusicWriter w;
  w.WriteAll();
  return w.clip();
}

}  // namespace setup
