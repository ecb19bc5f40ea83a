// The background music: our synthesized loop, its own switch beside the
// sound switch, kept in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/setup/Music.h"
#include "app/setup/PlayScene.h"
#include "app/setup/Sounds.h"
#include "engine/Resources.h"
#include "engine/Store.h"
#include "flow/GameData.h"
#include "services/AudioManager.h"
#include "support/LevelText.h"
#include "support/MenuFixture.h"

namespace {

const std::string kSmall = testlevels::Level(3, 3, {{1, 1, "1"}});

TEST(MusicClip, LoopsWithoutAClickAndStaysSoft) {
  auto clip = setup::SynthesizeMusic();
  ASSERT_GT(clip->samples.size(), 10u * clip->sampleRate) << "long enough not to tire";
  const std::vector<float>& s = clip->samples;
  float peak = 0, widestStep = 0;
  double energy = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(s[i]));
    energy += static_cast<double>(s[i]) * s[i];
    if (i > 0) widestStep = std::max(widestStep, std::abs(s[i] - s[i - 1]));
  }
  EXPECT_LT(peak, 0.6f) << "soft, and never clipped";
  EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.01) << "and heard";
  // The join from the last sample back to the first is no wider a step than
  // the music takes anywhere else.
  EXPECT_LE(std::abs(s.front() - s.back()), widestStep);
}

// The page writes the loop a bar a frame after its first frame: the clip it
// plays has its whole length from the start, and ends as the one of a go.
TEST(MusicClip, WrittenABarAtATimeEqualsWrittenAtOnce) {
  const auto whole = setup::SynthesizeMusic();
  setup::MusicWriter w;
  const auto clip = w.clip();
  EXPECT_EQ(clip->samples.size(), whole->samples.size());
  EXPECT_FLOAT_EQ(clip->length(), whole->length());
  EXPECT_EQ(clip->name, whole->name);
  int bars = 0;
  while (w.WriteBar()) ++bars;
  EXPECT_TRUE(w.done());
  EXPECT_GT(bars, 8);
  EXPECT_FALSE(w.WriteBar()) << "nothing is written twice";
  EXPECT_EQ(clip, w.clip()) << "written in place, into the clip already handed out";
  EXPECT_TRUE(clip->samples == whole->samples) << "sample for sample";
}

// The page writes the sound effects after its first frame too, before the
// music: into the very clips the scene's sources were given, and all of them
// at once when a tap comes first.
TEST(HeldSounds, AreWrittenIntoTheClipsTheSourcesHoldBeforeTheMusic) {
  eng::Resources::Instance().Clear();  // registered afresh, held back this time
  setup::PlaySceneOptions o;
  o.musicLater = true;
  auto scene = setup::BuildPlayScene(o);
  AudioManager& audio = *setup::FindAudioManager(*scene);
  struct Effect {
    const char* name;
    eng::AudioSource* source;
  };
  const Effect effects[] = {{"touch", audio.touchSound.get()},       {"cubeclick", audio.cubeclick.get()},
                            {"victory", audio.victorySound.get()},   {"death", audio.deathSound.get()},
                            {"walldeath", audio.walldeathSound.get()}, {"bombdeath", audio.bombdeathSound.get()}};
  for (const Effect& e : effects) {
    ASSERT_TRUE(e.source && e.source->clip) << e.name;
    EXPECT_TRUE(e.source->clip->samples.empty()) << e.name << ": held, not yet written";
  }
  ASSERT_TRUE(setup::WriteHeldMusic()) << "one written, more to come";
  ASSERT_TRUE(audio.backgroundMusic && audio.backgroundMusic->clip);
  const auto& music = audio.backgroundMusic->clip->samples;
  EXPECT_TRUE(std::all_of(music.begin(), music.end(), [](float v) { return v == 0; })) << "the effects come first";
  setup::WriteHeldSounds();
  for (const Effect& e : effects) {
    EXPECT_TRUE(e.source->clip->samples == setup::SynthesizeClip(e.name)->samples) << e.name;
    EXPECT_EQ(e.source->clip, eng::Resources::Instance().LoadClip(std::string("Sounds/") + e.name)) << e.name;
  }
  EXPECT_TRUE(setup::WriteHeldMusic()) << "the music is still to write";
  setup::WriteHeldMusic(true);
  EXPECT_FALSE(setup::WriteHeldMusic());
  EXPECT_TRUE(audio.backgroundMusic->clip->samples == setup::SynthesizeMusic()->samples);
  scene.reset();
  eng::Resources::Instance().Clear();  // the next scene registers them written at once
}

class MusicSwitch : public MenuFixture {
 protected:
  AudioManager& audio() { return *setup::FindAudioManager(scene()); }
  bool playing() { return audio().backgroundMusic->isPlaying(); }
};

TEST_F(MusicSwitch, PlaysFromTheStartAndOnlyWhileSoundAndMusicAreOn) {
  Start(kSmall);
  EXPECT_TRUE(playing()) << "the music starts with the game";
  Click("settingopen");
  ASSERT_TRUE(Shown("MusicON"));
  ASSERT_TRUE(Shown("AudioON"));

  Click("AudioON");  // sound off: no music either
  EXPECT_FALSE(playing());
  Click("AudioOFF");
  EXPECT_TRUE(playing());

  Click("MusicON");  // music off, sound on: effects go on, the music does not
  EXPECT_FALSE(playing());
  EXPECT_TRUE(audio().soundIsOn);
  EXPECT_TRUE(Shown("MusicOFF"));
  Click("AudioON");
  Click("AudioOFF");
  EXPECT_FALSE(playing()) << "the sound switch does not bring back music that was switched off";
  Click("MusicOFF");
  EXPECT_TRUE(playing());
}

TEST_F(MusicSwitch, IsKeptInTheStoreForTheNextLaunch) {
  Start(kSmall);
  Click("settingopen");
  Click("MusicON");
  EXPECT_EQ(eng::Store::Instance().GetInt(AudioManager::kMusicKey, 1), 0);

  GameData::GetInstance()->Reset();
  Start(kSmall);  // a new launch on the same store
  EXPECT_FALSE(playing());
  Click("settingopen");
  EXPECT_TRUE(Shown("MusicOFF"));
  EXPECT_FALSE(Shown("MusicON"));
}

}  // namespace
