// The sound player behind its switch, the temporary "click" copies, and the
// three kinds of haptic feedback behind the platform's switch.
#include <gtest/gtest.h>

#include <string>

#include "app/setup/PlayScene.h"
#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "services/AudioData.h"
#include "services/AudioManager.h"
#include "services/VibrationUtil.h"

namespace {

// Builds the real play scene, asks its AudioManager for sounds and reads from the engine's audio
// log what was played and by which source. The fixture steps one frame before clearing that log,
// so a test starts with a running player and an empty record. Effects are checked with the switch
// on and off, and the temporary copies are counted as children of the player's object until they
// expire. The haptics test needs no scene: it calls VibrationUtil and reads the record kept by
// eng::Haptics. Both records are shared by the process, so they are cleared before being counted.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    GameData::GetInstance()->Reset();
    scene = setup::BuildPlayScene();
    audio = setup::FindAudioManager(*scene);
    ASSERT_NE(audio, nullptr);
    scene->Step(1.0f / 60);  // the player registers itself when its scene starts
    eng::AudioLog::Instance().Clear();
  }
  void TearDown() override {
    scene.reset();
    GameData::GetInstance()->Reset();
  }
  int Plays(const char* clip) { return eng::AudioLog::Instance().CountPlays(clip); }
  // A copy has the same name as the original source's object and sits under the same parent, so
  // the original is left out by its address.
  int ClickCopies() {
    int n = 0;
    for (eng::GameObject* c : audio->gameObject()->children())
      if (c->name == "cubeclick" && c != audio->cubeclick->gameObject()) ++n;
    return n;
  }

  std::unique_ptr<eng::Scene> scene;
  AudioManager* audio = nullptr;
};

TEST_F(Sound, EffectsPlayByNameOnlyWhileTheSwitchIsOn) {
  struct Row {
    const char* name;
    const char* clip;  // what sounds; null: nothing
  };
  // Names must match exactly: "Touch" is not "touch". "click" plays nothing here, as it belongs to
  // PlayOtherSoundByName.
  const Row rows[] = {{"touch", "touch"},       {"cubeclick", "cubeclick"}, {"victory", "victory"},
                      {"death", "death"},       {"walldeath", "walldeath"}, {"bombdeath", "bombdeath"},
                      {"Touch", nullptr},       {"click", nullptr},         {"", nullptr}};
  for (const Row& r : rows) {
    eng::AudioLog::Instance().Clear();
    audio->PlaySoundByName(r.name);
    EXPECT_EQ(eng::AudioLog::Instance().events().size(), r.clip ? 1u : 0u) << r.name;
    if (r.clip) {
      EXPECT_EQ(Plays(r.clip), 1) << r.name;
    }

    eng::AudioLog::Instance().Clear();
    // With the switch off, three ways of playing are tried on one cleared log: by name, through a
    // copy, and the background music.
    audio->SetAudioState(false);
    audio->PlaySoundByName(r.name);
    audio->PlayOtherSoundByName(r.name);
    audio->PlayBackgroundMusic();
    EXPECT_TRUE(eng::AudioLog::Instance().events().empty()) << r.name;
    // Switched on again for the next row, whose first step clears the log of anything this may
    // have started.
    audio->SetAudioState(true);
  }
}

TEST_F(Sound, OnlyTheThreeDeathSoundsAreHandedOutAndNoneWhileOff) {
  EXPECT_EQ(audio->GetSoundByName("death"), audio->deathSound.get());
  EXPECT_EQ(audio->GetSoundByName("walldeath"), audio->walldeathSound.get());
  EXPECT_EQ(audio->GetSoundByName("bombdeath"), audio->bombdeathSound.get());
  for (const char* other : {"touch", "cubeclick", "victory", "click"}) EXPECT_EQ(audio->GetSoundByName(other), nullptr);
  // Sets the field directly, so the check rests on soundIsOn alone and not on what SetAudioState
  // does besides.
  audio->soundIsOn = false;
  EXPECT_EQ(audio->GetSoundByName("death"), nullptr);
  EXPECT_TRUE(eng::AudioLog::Instance().events().empty()) << "handing out plays nothing";
}

TEST_F(Sound, TheMapSoundPlaysWhateverTheSwitch) {
  audio->perLoadAudio("1");
  // The clip must be loaded before PlayAudio, or the playing check below would say nothing about
  // the switch.
  ASSERT_TRUE(audio->mapSound->clip);
  audio->soundIsOn = false;
  audio->PlayAudio();
  EXPECT_TRUE(audio->mapSound->isPlaying());
  audio->stopAudio();
  EXPECT_FALSE(audio->mapSound->isPlaying());
}

TEST_F(Sound, TwoQuickClicksRestartOneSourceButTwoClickSoundsOverlap) {
  audio->PlaySoundByName("cubeclick");
  audio->PlaySoundByName("cubeclick");
  EXPECT_EQ(Plays("cubeclick"), 2);
  ASSERT_EQ(eng::AudioLog::Instance().events().size(), 2u);
  // Equal source ids mean that both plays came from the one cubeclick source, with no copy made.
  EXPECT_EQ(eng::AudioLog::Instance().events()[0].sourceId, eng::AudioLog::Instance().events()[1].sourceId);

  eng::AudioLog::Instance().Clear();
  // Two different entry points, AudioData and the player itself, each have to make a copy of their
  // own.
  AudioData::GetInstance()->PlaySound("click");
  audio->PlayOtherSoundByName("click");
  EXPECT_EQ(ClickCopies(), 2);
  const auto& ev = eng::AudioLog::Instance().events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_NE(ev[0].sourceId, ev[1].sourceId);
  // The copy sounds, not the original, so a click already playing there is not cut short.
  EXPECT_NE(ev[0].sourceId, audio->cubeclick->id());

  // Each copy goes once its clip's length has passed.
  float length = audio->cubeclick->clip->length();
  // The cast drops a part frame and three are added: a clip of 0.25 s would give 15 + 3 = 18
  // frames, or 0.3 s.
  int frames = static_cast<int>(length * 60) + 3;
  for (int i = 0; i < frames; ++i) scene->Step(1.0f / 60);
  EXPECT_EQ(ClickCopies(), 0);
}

TEST_F(Sound, AnyOtherNameThroughTheCopyPathLeavesNothing) {
  size_t objects = scene->objectCount();
  audio->PlayOtherSoundByName("touch");
  // Two frames give any temporary object time to go before the count is compared.
  scene->Step(1.0f / 60);
  scene->Step(1.0f / 60);
  EXPECT_EQ(scene->objectCount(), objects);
  EXPECT_TRUE(eng::AudioLog::Instance().events().empty());
}

// Each row calls one method through a member pointer, first with the switch on, then off.
TEST(Haptics, EachRequestGivesOneFeedbackOfItsKindWhileTheSwitchIsOn) {
  auto& h = eng::Haptics::Instance();
  VibrationUtil* v = VibrationUtil::Instance();
  using Kind = eng::Haptics::Kind;
  struct Row {
    void (VibrationUtil::*call)();
    Kind kind;
  };
  const Row rows[] = {{&VibrationUtil::PlayVibration, Kind::LightImpact},
                      {&VibrationUtil::PlayLightVibration, Kind::Selection},
                      {&VibrationUtil::PlayMediumVibration, Kind::MediumImpact}};
  for (const Row& r : rows) {
    h.ClearRecord();
    h.SetEnabled(true);
    (v->*r.call)();
    // Fatal on failure, because the next line reads element 0.
    ASSERT_EQ(h.played().size(), 1u);
    EXPECT_EQ(h.played()[0], r.kind);
    h.SetEnabled(false);
    (v->*r.call)();
    // The record was not cleared in between, so the one entry is still that of the first call.
    EXPECT_EQ(h.played().size(), 1u) << "dropped while the switch is off";
  }
  // The switch belongs to a shared instance, so it is turned back on after the last row.
  h.SetEnabled(true);
  h.ClearRecord();
  // Stopping neither plays a feedback nor turns the switch off.
  v->StopLightVibration();
  EXPECT_TRUE(h.played().empty());
  EXPECT_TRUE(h.enabled()) << "the game's front never touches the switch";
}

}  // namespace
