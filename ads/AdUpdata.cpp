/*
 * Connects the play scene to the rewarded videos: it registers the component with AdData, has the
 * placement loaded automatically and logs what the service reports. Start() schedules Add(), which
 * goes through AdData::addAutoLoadAdPlacementID() and back to AddLoad() for the listener. Of the
 * notifications only RewardGranted() changes the game, by calling AdData::PlayAction(); the others
 * just write to the log. The ids and the listener are static, so they outlast a single scene's
 * component.
 */
#include "ads/AdUpdata.h"

#include "ads/AdData.h"
#include "engine/Log.h"

// Both ids are copies written by AdData::SetSettings() and stay empty until it has run.
std::string AdUpdata::mPlacementId_rewardvideo_all;
std::string AdUpdata::showingScenario;
std::shared_ptr<AdUpdata::RewardVideoListener> AdUpdata::callbackListener;

namespace {

const char* Bool(bool b) { return b ? "True" : "False"; }

// Gives the JSON text of a notification's fields for the log helpers below.
std::string Json(const eng::AdInfo& info) { return eng::AdService::MapToJson(eng::AdService::InfoToMap(info)); }

// With the kind "video clicked" and the placement "p1" the line begins "Developer video clicked:
// p1, info: ", followed by the fields.
void Note(const std::string& kind, const std::string& placementId, const eng::AdInfo& info) {
  eng::Log::Write("Developer " + kind + ": " + placementId + ", info: " + Json(info));
}

void NoteError(const std::string& kind, const std::string& placementId, const std::string& code,
               const std::string& message) {
  eng::Log::Write("Developer " + kind + ": " + placementId + ", code: " + code + ", msg: " + message);
}

// For failures of a single ad source, which come with both an error and an AdInfo.
void NoteSourceError(const std::string& kind, const std::string& placementId, const eng::AdInfo& info,
                     const std::string& code, const std::string& message) {
  eng::Log::Write("Developer " + kind + ": " + placementId + ", code: " + code + ", msg: " + message +
                  ", info: " + Json(info));
}

}  // namespace

const AdUpdata::InvokeTable& AdUpdata::Invocables() const {
  // Built at the first call and shared by all instances. The key must stay the same as the string
  // Start() passes to Invoke().
  static const InvokeTable t = {{"Add", Method<AdUpdata, &AdUpdata::Add>}};
  return t;
}

void AdUpdata::Start() {
  // Must be done before Add() runs, because addAutoLoadAdPlacementID() returns at once while
  // AdData has no AdUpdata.
  AdData::GetInstance()->SetAdsp(this);
  Invoke("Add", 0.1f);
}

void AdUpdata::Add() { AdData::GetInstance()->addAutoLoadAdPlacementID(); }

void AdUpdata::AddLoad() {
  // This is reached again after every granted reward and with each new scene's component; the
  // check keeps the first listener and avoids setting it twice.
  if (callbackListener) return;
  callbackListener = std::make_shared<RewardVideoListener>();
  eng::Log::Write("Developer init video....placementId:" + mPlacementId_rewardvideo_all);
  AdData::GetInstance()->service().SetAutoListener(callbackListener);
}

void AdUpdata::loadVideo() {
  AdData* ads = AdData::GetInstance();
  if (!callbackListener) {
    callbackListener = std::make_shared<RewardVideoListener>();
    eng::Log::Write("Developer init video....placementId:" + mPlacementId_rewardvideo_all);
  }
  eng::AdService& sdk = ads->service();
  sdk.SetCustomData(mPlacementId_rewardvideo_all, {{"placement_custom_key", "placement_custom"}});
  // The key goes to the network only, never to the log.
  sdk.Load(mPlacementId_rewardvideo_all, {{"UserId", ads->settings().appKey}});
}

// Only reports: readiness, status and cache go to the log, and nothing is loaded or shown.
void AdUpdata::isReady() {
  eng::AdService& sdk = AdData::GetInstance()->service();
  sdk.EntryScenario(mPlacementId_rewardvideo_all, "123");
  eng::Log::Write("Developer isReady ?....");
  bool ready = sdk.IsReady(mPlacementId_rewardvideo_all);
  eng::Log::Write(std::string("Developer isReady video....") + Bool(ready));
  eng::Log::Write(sdk.CheckStatus(mPlacementId_rewardvideo_all));
  eng::Log::Write(sdk.CheckValidCache(mPlacementId_rewardvideo_all));
}

// Lasts only until the next registration: PlayAction() adds the placement again after a granted
// reward while the scene's AdUpdata exists.
void AdUpdata::removeAutoLoadAdPlacementID() {
  AdData::GetInstance()->service().RemoveAutoLoadPlacements({mPlacementId_rewardvideo_all});
}

// Sets the extra data and enters the scenario before asking for readiness. The answer is only
// logged; showing the video is left to showAutoAd().
void AdUpdata::autoReadyForPlacementID() {
  eng::AdService& sdk = AdData::GetInstance()->service();
  sdk.SetAutoLocalExtra(mPlacementId_rewardvideo_all, {{"placement_custom_key", "placement_custom"}});
  sdk.EntryAutoScenario(mPlacementId_rewardvideo_all, showingScenario);
  bool ready = sdk.AutoReady(mPlacementId_rewardvideo_all);
  eng::Log::Write(std::string("Developer isReady auto ....") + Bool(ready));
  eng::Log::Write(sdk.AutoStatus(mPlacementId_rewardvideo_all));
}

// Goes straight to the service, without the readiness check of AdData::showVideo() and without
// setting an action. A reward granted for this video therefore runs whatever action the last
// showVideo() call left.
void AdUpdata::showAutoAd() {
  AdData::GetInstance()->service().ShowAuto(mPlacementId_rewardvideo_all, {{"Scenario", showingScenario}});
}

// --- notifications ---

using L = AdUpdata::RewardVideoListener;

void L::VideoLoaded(const std::string& placementId) { eng::Log::Write("Developer video loaded: " + placementId); }
void L::LoadFailed(const std::string& placementId, const std::string& code, const std::string& message) {
  NoteError("video load failed", placementId, code, message);
}
void L::PlayStarted(const std::string& p, const eng::AdInfo& info) { Note("video play started", p, info); }
void L::PlayEnded(const std::string& p, const eng::AdInfo& info) { Note("video play ended", p, info); }
// The stored action is neither run nor dropped here; it stays until another request replaces it.
void L::PlayFailed(const std::string& placementId, const std::string& code, const std::string& message) {
  NoteError("video play failed", placementId, code, message);
}
// Logs `isReward` but starts nothing, since the reward has its own notification.
void L::Closed(const std::string& placementId, bool isReward, const eng::AdInfo& info) {
  eng::Log::Write("Developer video closed: " + placementId + ", isReward: " + Bool(isReward) +
                  ", info: " + Json(info));
}
void L::Clicked(const std::string& p, const eng::AdInfo& info) { Note("video clicked", p, info); }
// The action runs before the log line is written, so whatever it logs comes first. It may itself
// ask for another video, which puts a new action in place while this call is still running.
void L::RewardGranted(const std::string& p, const eng::AdInfo& info) {
  AdData::GetInstance()->PlayAction();
  Note("reward granted", p, info);
}
void L::SourceLoadStarted(const std::string& p, const eng::AdInfo& info) { Note("ad source loading started", p, info); }
void L::SourceLoadFinished(const std::string& p, const eng::AdInfo& info) {
  Note("ad source loading finished", p, info);
}
// One source failing says nothing final about the placement, whose own result comes through
// VideoLoaded() or LoadFailed().
void L::SourceLoadFailed(const std::string& p, const eng::AdInfo& info, const std::string& code,
                         const std::string& message) {
  NoteSourceError("ad source loading failed", p, info, code, message);
}
void L::SourceBiddingStarted(const std::string& p, const eng::AdInfo& info) {
  Note("ad source bidding started", p, info);
}
void L::SourceBiddingFinished(const std::string& p, const eng::AdInfo& info) {
  Note("ad source bidding finished", p, info);
}
void L::SourceBiddingFailed(const std::string& p, const eng::AdInfo& info, const std::string& code,
                            const std::string& message) {
  NoteSourceError("ad source bidding failed", p, info, code, message);
}
void L::AgainPlayStarted(const std::string& p, const eng::AdInfo& info) { Note("play again started", p, info); }
void L::AgainPlayEnded(const std::string& p, const eng::AdInfo& info) { Note("play again ended", p, info); }
void L::AgainClicked(const std::string& p, const eng::AdInfo& info) { Note("play again clicked", p, info); }
// Has no AdInfo, so it uses the same log form as the load and play failures of the first video.
void L::AgainPlayFailed(const std::string& placementId, const std::string& code, const std::string& message) {
  NoteError("play again failed", placementId, code, message);
}
// The play-again reward is not a route for the game's reward.
void L::AgainRewardGranted(const std::string& p, const eng::AdInfo& info) { Note("play again reward granted", p, info); }
