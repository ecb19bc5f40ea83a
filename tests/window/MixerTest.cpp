// The mix of the scene's plays and stops: one voice per source.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/platform/Mixer.h"

namespace {

using arrowcubes::platform::Mixer;
using eng::AudioClip;
using eng::AudioEvent;

// Drives the mixer as a sound output would: play and stop events go in through Apply, then samples
// are pulled with Mix and compared with values worked out by hand. The small helpers build clips
// and events, where the source number decides which voice an event acts on. Voices are counted
// after pulling to see that finished or stopped ones are gone.
std::shared_ptr<const AudioClip> Clip(std::vector<float> samples, int rate = 44100) {
  auto c = std::make_shared<AudioClip>();
  c->name = "clip";
  c->sampleRate = rate;
  c->samples = std::move(samples);
  return c;
}

AudioEvent Play(uint64_t source, std::shared_ptr<const AudioClip> clip, float volume = 1, bool loop = false) {
  return {AudioEvent::Kind::Play, std::move(clip), volume, loop, source, 0};
}
AudioEvent Stop(uint64_t source) { return {AudioEvent::Kind::Stop, nullptr, 1, false, source, 0}; }

std::vector<float> Pull(Mixer& m, int n) {
  // 99 lies far outside the mixer's range, so a sample that Mix left unwritten, or added to, would
  // show.
  std::vector<float> out(n, 99);
  m.Mix(out.data(), n);
  return out;
}

std::vector<float> Ramp(int n) {
  std::vector<float> v(n);
  // Each value tells its own position: 0.01 is the sample at index 1.
  for (int i = 0; i < n; ++i) v[i] = static_cast<float>(i) / 100;
  return v;
}

TEST(Mixer, AOneShotPlaysAtItsVolumeOnceThenGoes) {
  Mixer m;
  m.Apply({Play(1, Clip(std::vector<float>(10, 0.5f)), 0.5f)});
  std::vector<float> out = Pull(m, 15);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[i], 0.25f) << i;
  for (int i = 10; i < 15; ++i) EXPECT_FLOAT_EQ(out[i], 0) << i;
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, APlayOfTheSameSourceRestartsItAndAStopEndsIt) {
  Mixer m;
  auto ramp = Clip(Ramp(50));
  m.Apply({Play(7, ramp)});
  // Moves the voice 20 samples in; without a restart the next sample would be 0.2 and not 0.
  Pull(m, 20);
  m.Apply({Play(7, ramp)});
  EXPECT_EQ(m.voiceCount(), 1u);
  EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0);  // from its beginning again
  EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0.01f);
  m.Apply({Stop(7)});
  EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, SourcesAddUpWithinTheRange) {
  Mixer m;
  m.Apply({Play(1, Clip({0.25f, 0.7f})), Play(2, Clip({0.25f, 0.7f})), Play(3, Clip({-0.9f}), 0.5f)});
  std::vector<float> out = Pull(m, 2);
  // 0.25 + 0.25 - 0.9 * 0.5 = 0.05. The third clip has a single sample, so the second output is
  // 0.7 + 0.7 alone.
  EXPECT_FLOAT_EQ(out[0], 0.05f);
  EXPECT_FLOAT_EQ(out[1], 1.0f);  // 1.4 clipped
}

TEST(Mixer, ALoopWrapsUntilStopped) {
  Mixer m;
  m.Apply({Play(4, Clip({0.1f, 0.2f, 0.3f}), 1, true)});
  std::vector<float> out = Pull(m, 7);
  std::vector<float> want{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
  EXPECT_EQ(m.voiceCount(), 1u);
}

TEST(Mixer, AClipOfAnotherRateKeepsItsLength) {
  Mixer m;
  m.Apply({Play(1, Clip(std::vector<float>(100, 0.5f), 22050))});
  // 100 samples at 22050 last as long as 200 at 44100, so index 199 is the last one heard.
  std::vector<float> out = Pull(m, 220);
  EXPECT_FLOAT_EQ(out[199], 0.5f);
  EXPECT_FLOAT_EQ(out[200], 0);
}

TEST(Mixer, TooManyVoicesDropTheOldestOneShotButKeepTheMusic) {
  Mixer m;
  // The loop starts first and is the oldest voice, so dropping by age alone would end it. The
  // one-shots are silent, which leaves the loop as the only thing to hear.
  m.Apply({Play(1000, Clip(std::vector<float>(10, 0.01f)), 1, true)});
  std::vector<AudioEvent> many;
  for (uint64_t s = 1; s <= Mixer::kMaxVoices + 3; ++s) many.push_back(Play(s, Clip(std::vector<float>(10, 0))));
  m.Apply(many);
  EXPECT_EQ(m.voiceCount(), static_cast<size_t>(Mixer::kMaxVoices));
  EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0.01f);  // the loop still plays
}

TEST(Mixer, EmptyAndMissingClipsAreIgnored) {
  Mixer m;
  // A null clip, a clip with no samples and a stop for a source that never played must each leave
  // no voice behind.
  m.Apply({Play(1, nullptr), Play(2, Clip({})), Stop(99)});
  EXPECT_EQ(m.voiceCount(), 0u);
  EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0);
}

}  // namespace
