/*
 * Holds the one shared object through which the game reaches the rewarded-video service. initSDK()
 * starts the service with the account values, and showVideo() stores the caller's action and asks
 * for a video. When AdUpdata's listener hears of a granted reward, it calls PlayAction(), which
 * runs the stored action and registers the placement again. Settings and service are made when
 * first needed, and SetSettings() copies the placement and scenario ids into the statics of both
 * AdData and AdUpdata.
 */
#include "ads/AdData.h"

#include "ads/AdTest.h"
#include "ads/AdUpdata.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ads/StandInAdService.h"

#ifndef ARROWCUBES_VERSION
#define ARROWCUBES_VERSION "0"
#endif

AdData* AdData::instance = nullptr;
std::string AdData::mPlacementId_rewardvideo_all;
std::string AdData::showingScenario;

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

// Settings are loaded right after creation, so the static ids are filled before a caller can read
// them. Reset() keeps the object, so after it the settings come back through settings(), not from
// here.
AdData* AdData::GetInstance() {
  if (!instance) {
    instance = new AdData();
    instance->EnsureSettings();
  }
  return instance;
}

void AdData::EnsureSettings() {
  if (settingsLoaded_) return;
  SetSettings(AdSettings::Load());
}

const AdSettings& AdData::settings() {
  EnsureSettings();
  return settings_;
}

void AdData::SetSettings(AdSettings s) {
  settings_ = std::move(s);
  settingsLoaded_ = true;
  mPlacementId_rewardvideo_all = AdUpdata::mPlacementId_rewardvideo_all = settings_.placementId;
  showingScenario = AdUpdata::showingScenario = settings_.scenarioId;
}

bool AdData::available() { return settings().valid; }

eng::AdService& AdData::service() { return *serviceHandle(); }

std::shared_ptr<eng::AdService> AdData::serviceHandle() {
  if (!service_) service_ = eng::StandInAdService::Create(settings().StandInOptions());
  return service_;
}

void AdData::SetService(std::shared_ptr<eng::AdService> s) { service_ = std::move(s); }

void AdData::Reset() {
  adtestsp = nullptr;
  adsp = nullptr;
  action = nullptr;
  service_.reset();
  settingsLoaded_ = false;
  // AddLoad() does nothing while a listener exists, so without this a service made after the reset
  // would not be given one.
  AdUpdata::callbackListener.reset();
}

void AdData::SetAdsp(AdUpdata* sp) { adsp = sp; }
void AdData::SetAdtestsp(AdTest* sp) { adtestsp = sp; }
void AdData::ShowMes(const std::string&) {}

void AdData::initSDK() {
  eng::Log::Write(std::string("Developer Version of the runtime: ") + ARROWCUBES_VERSION);
  eng::Log::Write("Developer init sdk");
  int w = 0, h = 0;
  // With no current scene the size is logged as {0, 0}.
  if (eng::Scene* s = eng::Scene::Current()) {
    w = s->screenWidth();
    h = s->screenHeight();
  }
  eng::Log::Write(" Developer Screen size : {" + std::to_string(w) + ", " + std::to_string(h) + "}");
  eng::AdService& sdk = service();
  eng::Log::Write("Developer DataConsent: " + std::to_string(sdk.GetConsentLevel()));
  eng::Log::Write(Bool(sdk.IsEUTraffic()));
  // Asked before the account check below, so the consent question does not depend on valid account
  // values.
  sdk.GetUserLocation(std::make_shared<GetLocationListener>());
  sdk.SetDownloadListener(std::make_shared<AdDownloadListener>());
  if (!available()) {
    // The settings file named what is wrong; without the account values the
    // service is not started and every later request fails through notifications.
    eng::Log::Write("Developer init sdk: the account values are not valid; rewarded videos are unavailable");
    return;
  }
  sdk.Init(settings_.appId, settings_.appKey, std::make_shared<InitListener>());
}

void AdData::GetLocationListener::OnLocation(int location) {
  eng::Log::Write("Developer location: " + std::to_string(location));
  eng::AdService& sdk = AdData::GetInstance()->service();
  // Both conditions are needed: a player in the EU who has already answered, or one whose location
  // is unknown, gets no dialog.
  if (location == eng::ad::kLocationInEU && sdk.GetConsentLevel() == eng::ad::kConsentUnknown)
    sdk.ShowConsentDialog();
}

void AdData::InitListener::OnInitSuccess() { eng::Log::Write("Developer init sdk success"); }

void AdData::InitListener::OnInitFail(const std::string& message) {
  eng::Log::Write("Developer init sdk failed: " + message);
}

void AdData::addAutoLoadAdPlacementID() {
  AdUpdata* sp = adsp.get();
  if (!sp) return;
  // Comes before the registration so that the listener is in place when loading begins.
  sp->AddLoad();
  service().AddAutoLoadPlacements({mPlacementId_rewardvideo_all});
}

void AdData::showVideo(std::function<void()> comeaction) {
  // Replaces the action of an earlier request, even when the method then returns without showing
  // anything.
  action = std::move(comeaction);
  if (!service().AutoReady(mPlacementId_rewardvideo_all)) {
    if (!adsp) return;  // nothing registered, nothing shown
    addAutoLoadAdPlacementID();
  }
  eng::Log::Write("Developer show video....");
  service().ShowAuto(mPlacementId_rewardvideo_all, {{"Scenario", showingScenario}});
}

void AdData::PlayAction() {
  // An empty action is skipped, since calling an empty std::function throws; the placement is
  // registered again either way.
  if (action) {
    // A copy: the action may make a new request that replaces it.
    auto run = action;
    run();
  }
  eng::Log::Write("回调成功");
  addAutoLoadAdPlacementID();
}
