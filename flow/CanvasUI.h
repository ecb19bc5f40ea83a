// The play scene's canvas: fits the interface to the screen, runs the
// settings panel and its sound, vibration and language switches, and opens and closes
// panels for the scene's controls.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

class CanvasUI : public eng::ComponentT<CanvasUI> {
 public:
  eng::ObjRef SettingUI;
  eng::ObjRef AudioOFF;
  eng::ObjRef AudioON;
  eng::ObjRef ShakeOFF;
  eng::ObjRef ShakeON;
  eng::ObjRef Close;
  // The music's switch, a pair like the others: "MusicOFF" shown while music is off.
  eng::ObjRef MusicOFF;
  eng::ObjRef MusicON;

  void Start() override { ChangeScale(); }
  // The screen fit. A window can change size, so it may run again: each child
  // is then placed from where the scene put it, not from the last fit.
  void ChangeScale();
  void SiwtchBtnState(eng::GameObject* switchOb);
  void OpenInter(eng::GameObject* go);
  void CloseInter(eng::GameObject* go);
  void ReturnChooseInter(eng::GameObject* go);

  // The scale of the last fit (0 before the first).
  float fitScale() const { return fitScale_; }

  // Escape and the phone's back: the front-most open panel among those given
  // a closing action is closed. False when none is open, or when another
  // full-screen panel is in front of it.
  bool CloseFrontPanel();
  void AddBackAction(eng::GameObject* panel, std::function<void()> close);
  // A panel is shown over the play screen: one with a closing action, or
  // another that covers the whole screen and takes its taps.
  bool PanelInFront() const;

 private:
  float fitScale_ = 0;
  std::vector<std::pair<eng::ObjRef, eng::Vec3>> placed_;  // each child's world position before any fit
  std::vector<std::pair<eng::ObjRef, std::function<void()>>> backActions_;
};
