// The panels of the rewarded videos in the play scene: the component AdUpdata,
// the stand-in network's video (a countdown of game time with a close
// control) and its consent dialog, and the test panel (AdTest) with its
// message template "Prefabs/ui/adoutmes", opened from the debug panel.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "ads/StandInAdService.h"

namespace eng {
class Scene;
class UIText;
}  // namespace eng

namespace setup {

// Plays the stand-in network's videos and asks for consent, on the panels it
// is given. It offers itself to the stand-in service when it starts and
// withdraws when it goes.
class AdScreensPanel : public eng::ComponentT<AdScreensPanel>, public eng::AdScreens {
 public:
  float videoSeconds = 5;  // game time
  eng::ObjRef videoPanel, consentPanel;
  eng::Ref<eng::UIText> countdown;

  AdScreensPanel() = default;
  AdScreensPanel(const AdScreensPanel& o);
  ~AdScreensPanel() override;

  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

  void PlayVideo(eng::AdVideoRequest request) override;
  void AskConsent(std::function<void(bool given)> done) override;

  // The panel's controls.
  void CloseVideo();
  void ClickVideo();
  void AnswerConsent(bool given);

  bool playing() const { return playing_; }
  float remaining() const { return remaining_; }
  // Game time the last video stayed on screen.
  float lastSeconds() const { return lastSeconds_; }

 private:
  void Finish(bool completed);
  void Withdraw();
  void Suspend(bool on);

  eng::AdVideoRequest request_;
  bool playing_ = false;
  bool closeNow_ = false;
  float remaining_ = 0;
  float shown_ = 0;
  float lastSeconds_ = 0;
  std::function<void(bool)> consentDone_;
  bool suspendBefore_ = false;
  int suspends_ = 0;  // panels of ours open now
  std::weak_ptr<eng::StandInAdService> offeredTo_;
};

class PlaySession;

// One frame, after the stand-in service has done what it was asked so far, so
// that its notifications arrive in this frame: runs that must give the same
// frames every time (sim, tests) step this way while a video is under way.
void StepWithAds(PlaySession& session);

struct VideoRun {
  int rewards = 0;          // times the request's action ran
  float secondsOnScreen = 0;  // game time the video panel was up
  bool finished = false;    // the request played out within the time given
};
// Waits up to a second of game time for a video to be ready, asks AdData for
// one whose action counts the rewards, and plays frames until it has played
// out: nothing on screen, the service idle, nothing left for the main thread.
VideoRun RunVideoRequest(PlaySession& session, float maxSeconds);

// Builds all of it under `canvas`; `debugBox` gets the control that opens the
// test panel. `uiScale` scales the panels as the rest of the interface.
void BuildAdPanels(eng::Scene& s, eng::GameObject* canvas, eng::GameObject* debugBox, float uiScale);

}  // namespace setup
