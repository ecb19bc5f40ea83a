/*
 * Plays sound effects by name and keeps the background music in step with two switches, sound and
 * music. Start must run before AudioData can pass clicks on, because it registers this player
 * there. Effects look only at the sound switch, while music needs both.
 */
#include "services/AudioManager.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "services/AudioData.h"

void AudioManager::Start() {
  AudioData::GetInstance()->SetAudiosp(this);
  // With nothing stored the default 1 leaves the music on.
  musicIsOn = eng::Store::Instance().GetInt(kMusicKey, 1) != 0;
  // The music plays from the start, as long as the game runs.
  FollowMusicSwitches();
}

// Can be called at any time: it acts only when the switches and the playing state disagree, so
// running music is not restarted.
void AudioManager::FollowMusicSwitches() {
  if (!backgroundMusic) return;
  if (soundIsOn && musicIsOn) {
    if (!backgroundMusic->isPlaying()) PlayBackgroundMusic();
  } else if (backgroundMusic->isPlaying()) {
    StopBackgroundMusic();
  }
}

void AudioManager::SetMusicState(bool on) {
  musicIsOn = on;
  eng::Store::Instance().SetInt(kMusicKey, on ? 1 : 0);
  FollowMusicSwitches();
}

void AudioManager::PlaySoundByName(std::string_view name) {
  if (!soundIsOn) return;
  eng::AudioSource* src = nullptr;
  if (name == "touch") src = touchSound;
  else if (name == "cubeclick") src = cubeclick;
  else if (name == "victory") src = victorySound;
  else if (name == "death") src = deathSound;
  else if (name == "walldeath") src = walldeathSound;
  else if (name == "bombdeath") src = bombdeathSound;
  if (src) src->Play();  // a source already playing starts again
}

// Knows only the three death sounds; other names, or the sound switch off, give null, which
// callers must expect.
eng::AudioSource* AudioManager::GetSoundByName(std::string_view name) {
  if (!soundIsOn) return nullptr;
  if (name == "death") return deathSound;
  if (name == "walldeath") return walldeathSound;
  if (name == "bombdeath") return bombdeathSound;
  return nullptr;
}

void AudioManager::PlayOtherSoundByName(std::string_view name) {
  // The routine gets a string of its own, as it lives on across frames when the caller's view may
  // be gone.
  if (soundIsOn) StartRoutine(CreatSoundByName(std::string(name)));
}

// Each click plays on a copy of its own, so that clicks can overlap.
eng::Routine AudioManager::CreatSoundByName(std::string name) {
  eng::Scene* s = scene();
  eng::ObjRef copy;
  float length = 0;
  if (name == "click" && s && cubeclick) {
    copy = s->Instantiate(*cubeclick->gameObject(), gameObject());
    if (auto* src = copy->GetComponent<eng::AudioSource>()) {
      src->Play();
      if (src->clip) length = src->clip->length();
    }
  }
  // The copy must last as long as its clip. Without a clip, or for a name other than "click", the
  // routine just ends a frame later.
  if (length > 0)
    co_await eng::WaitForSeconds(length);
  else
    co_await eng::NextFrame();
  if (copy) s->Destroy(copy);
}

void AudioManager::PlayBackgroundMusic() {
  if (soundIsOn && musicIsOn && backgroundMusic) backgroundMusic->Play();
}

void AudioManager::StopBackgroundMusic() {
  if (backgroundMusic) backgroundMusic->Stop();
}

// Changes the clip without starting it; PlayAudio does that.
void AudioManager::perLoadAudio(std::string_view index) {
  auto clip = eng::Resources::Instance().LoadClip("Music/s_conon_" + std::string(index));
  if (mapSound) mapSound->clip = std::move(clip);
}

void AudioManager::PlayAudio() {
  if (mapSound) mapSound->Play();
}

void AudioManager::stopAudio() {
  if (mapSound) mapSound->Stop();
}
