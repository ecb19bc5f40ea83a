/*
 * Fits the canvas's children to the screen, answers the settings buttons, and opens and closes
 * panels. ChangeScale keeps each child's first position in placed_, so that it can run again
 * without scaling a position twice. CloseFrontPanel and PanelInFront both go through the canvas's
 * direct children and look them up among the actions that AddBackAction registered. Opening and
 * closing panels also sets and clears the shared gamesuspend flag.
 */
#include "flow/CanvasUI.h"

#include <string>

#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "services/AudioData.h"
#include "services/AudioManager.h"
#include "services/LanguageChoice.h"

namespace {

void Show(const eng::ObjRef& o, bool on) {
  if (o) o->SetActive(on);
}

// Compares squared distances: points less than 0.00001 apart count as equal.
bool Near(eng::Vec2 a, eng::Vec2 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-10f;
}

// May return null, so callers check before they play anything.
AudioManager* SoundPlayer(eng::Scene* scene) {
  if (AudioManager* a = AudioData::GetInstance()->audiosp.get()) return a;
  return scene ? scene->FindObjectOfType<AudioManager>(true) : nullptr;
}

}  // namespace

// A stretched panel gets a sizeDelta that undoes the scale: on a 1000 x 1600 screen s is 0.8, so
// its x is 1250 - 1000 = 250, and (1000 + 250) * 0.8 is 1000 again.
void CanvasUI::ChangeScale() {
  eng::Scene* sc = scene();
  if (!sc) return;
  const float W = static_cast<float>(sc->screenWidth());
  const float H = static_cast<float>(sc->screenHeight());
  if (W <= 0 || H <= 0) {
    eng::Log::Write("CanvasUI.ChangeScale: the screen is " + std::to_string(sc->screenWidth()) + " x " +
                    std::to_string(sc->screenHeight()) + "; the interface keeps its scale");
    return;
  }
  const float w = W > H ? H / 1.8f : W;
  // The smaller of w and half the height. For 1000 x 1600 the ratio is 1.6, so base is 800; for
  // 1000 x 2200 it is 1000. A wide screen always ends up with half its height.
  const float base = H / w < 2.0f ? H * 0.5f : w;
  const float s = base / 1000.0f;
  fitScale_ = s;
  for (eng::GameObject* child : gameObject()->children()) {
    eng::Vec3 before = child->position();
    bool known = false;
    for (auto& [o, p] : placed_)
      if (o.get() == child) {
        before = p;
        known = true;
      }
    if (!known) placed_.emplace_back(child, before);
    child->SetLocalScale({s, s, s});
    auto* rt = child->GetComponent<eng::RectTransform>();
    if (!rt) {
      eng::Log::Write("CanvasUI.ChangeScale: canvas child \"" + child->name + "\" has no rectangle");
      continue;
    }
    // Scales the height of a child anchored at the bottom centre, from its first position: 200 at
    // scale 0.8 becomes 160.
    if (Near(rt->anchorMax, {0.5f, 0})) child->SetPosition({before.x, before.y * s, before.z});
    // A panel stretched over the canvas must still cover the whole screen at
    // its new scale, dimming and all.
    if (Near(rt->anchorMin, {0, 0}) && Near(rt->anchorMax, {1, 1})) rt->sizeDelta = {W / s - W, H / s - H};
  }
}

// The object's name selects the action, so renaming a button in the scene disconnects it. The name
// tells the state being left: pressing "AudioOFF" turns the sound on. An unknown name only plays
// the touch sound.
void CanvasUI::SiwtchBtnState(eng::GameObject* switchOb) {
  AudioManager* audio = SoundPlayer(scene());
  if (audio) audio->PlaySoundByName("touch");
  if (!switchOb) return;
  const std::string& name = switchOb->name;
  if (name == "AudioOFF") {
    Show(AudioOFF, false);
    Show(AudioON, true);
    if (audio) audio->soundIsOn = true;
    // Music plays only while both switches are on.
    if (audio) audio->FollowMusicSwitches();
  } else if (name == "AudioON") {
    Show(AudioOFF, true);
    Show(AudioON, false);
    if (audio) audio->soundIsOn = false;
    if (audio) audio->FollowMusicSwitches();
  } else if (name == "MusicOFF") {
    Show(MusicOFF, false);
    Show(MusicON, true);
    if (audio) audio->SetMusicState(true);
  } else if (name == "MusicON") {
    Show(MusicOFF, true);
    Show(MusicON, false);
    if (audio) audio->SetMusicState(false);
  } else if (name == "ShakeOFF") {
    Show(ShakeON, true);
    Show(ShakeOFF, false);
    eng::Haptics::Instance().SetEnabled(true);
  } else if (name == "ShakeON") {
    Show(ShakeOFF, true);
    Show(ShakeON, false);
    eng::Haptics::Instance().SetEnabled(false);
  } else if (name == "Language") {
    if (scene()) texts::SwitchLanguage(*scene());
  } else if (name == "CloseButton") {
    GameData::GetInstance()->gamesuspend = false;
    Show(SettingUI, false);
  } else if (name == "settingopen") {
    Show(SettingUI, true);
    GameData::GetInstance()->gamesuspend = true;
  }
}

void CanvasUI::OpenInter(eng::GameObject* go) {
  GameData::GetInstance()->gamesuspend = true;
  if (go) go->SetActive(true);
}

// gamesuspend is a flag, not a count: one call clears it however many panels were opened.
void CanvasUI::CloseInter(eng::GameObject* go) {
  GameData::GetInstance()->gamesuspend = false;
  if (go) go->SetActive(false);
}

void CanvasUI::ReturnChooseInter(eng::GameObject* go) {
  if (!go) return;
  go->SetActive(true);
  if (auto* chooser = go->GetComponent<ChooseLevel>())
    chooser->StartChange(GameData::GetInstance()->nowgamemode);
  else
    eng::Log::Write("CanvasUI.ReturnChooseInter: \"" + go->name + "\" has no ChooseLevel");
}

// The panel must be a direct child of the canvas object to be found. If it is added twice, the
// first action is used.
void CanvasUI::AddBackAction(eng::GameObject* panel, std::function<void()> close) {
  backActions_.emplace_back(panel, std::move(close));
}

bool CanvasUI::CloseFrontPanel() {
  std::vector<eng::GameObject*> children = gameObject()->children();
  // Later children are drawn in front, so the walk starts from the last.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!(*it)->activeSelf()) continue;
    for (auto& [panel, close] : backActions_)
      if (panel.get() == *it) {
        // Returns right after the action, so the walk does not go on over children it may have
        // changed.
        close();
        return true;
      }
    // A panel of someone else's over the whole screen (a video playing): back
    // must not close what lies hidden behind it.
    auto* rt = (*it)->GetComponent<eng::RectTransform>();
    auto* img = (*it)->GetComponent<eng::UIImage>();
    if (rt && img && img->raycastTarget && Near(rt->anchorMin, {0, 0}) && Near(rt->anchorMax, {1, 1})) return false;
  }
  return false;
}

// Here a full-screen image that takes hits counts as a panel, while CloseFrontPanel returns false
// on reaching one without an action.
bool CanvasUI::PanelInFront() const {
  for (eng::GameObject* child : gameObject()->children()) {
    if (!child->activeSelf()) continue;
    for (auto& [panel, close] : backActions_)
      if (panel.get() == child) return true;
    auto* rt = child->GetComponent<eng::RectTransform>();
    auto* img = child->GetComponent<eng::UIImage>();
    if (rt && img && img->raycastTarget && Near(rt->anchorMin, {0, 0}) && Near(rt->anchorMax, {1, 1})) return true;
  }
  return false;
}
