// The advertising service for rewarded videos, as the game sees it. A binding
// of a real network would implement AdService; StandInAdService is ours.
//
// Every listener is called on the main thread: an implementation whose work
// happens elsewhere hands its notifications to the main-thread queue.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

using AdExtras = std::map<std::string, std::string>;

// What a notification carries besides its arguments (network, source,
// placement, scenario, ...). Free-form: it is only turned into text for the log.
struct AdInfo {
  // Copied whole by InfoToMap(); AdUpdata's listener turns it into JSON for its log lines.
  AdExtras fields;
};

namespace ad {
// Consent levels.
constexpr int kConsentPersonalized = 0;
constexpr int kConsentNonPersonalized = 1;
// The only level at which AdData's location listener opens the consent dialog, and then only for a
// location in the EU.
constexpr int kConsentUnknown = 2;  // not asked yet
// Location answers.
constexpr int kLocationUnknown = 0;
constexpr int kLocationInEU = 1;
constexpr int kLocationOutsideEU = 2;
}  // namespace ad

// Receives the answer to GetUserLocation(). The answer comes as a call and not as a return value,
// so a caller must not count on having it when GetUserLocation() returns.
class AdLocationListener {
 public:
  virtual ~AdLocationListener() = default;
  // `location` is one of the kLocation values above, kLocationUnknown included.
  virtual void OnLocation(int location) = 0;
};

// Receives the outcome of AdService::Init(), which itself returns nothing.
class AdInitListener {
 public:
  virtual ~AdInitListener() = default;
  virtual void OnInitSuccess() = 0;
  virtual void OnInitFail(const std::string& message) = 0;
};

// Downloads of advertised apps.
class AdDownloadListenerBase {
 public:
  // Virtual, as are the other listeners' destructors, so that deleting through a base pointer runs
  // the implementation's own destructor.
  virtual ~AdDownloadListenerBase() = default;
  // The total comes before the current count. Both are plain longs, so swapping them in an
  // override would still compile.
  virtual void OnDownloadStart(const std::string& placementId, const AdInfo& info, long totalBytes,
                               long currBytes, const std::string& fileName, const std::string& appName) = 0;
  virtual void OnDownloadUpdate(const std::string& placementId, const AdInfo& info, long totalBytes,
                                long currBytes, const std::string& fileName, const std::string& appName) = 0;
  virtual void OnDownloadPause(const std::string& placementId, const AdInfo& info, long totalBytes,
                               long currBytes, const std::string& fileName, const std::string& appName) = 0;
  // Has a single byte count, unlike the start, update, pause and fail calls; an override copied
  // from one of those would not match this signature.
  virtual void OnDownloadFinish(const std::string& placementId, const AdInfo& info, long totalBytes,
                                const std::string& fileName, const std::string& appName) = 0;
  virtual void OnDownloadFail(const std::string& placementId, const AdInfo& info, long totalBytes,
                              long currBytes, const std::string& fileName, const std::string& appName) = 0;
  virtual void OnInstalled(const std::string& placementId, const AdInfo& info, const std::string& fileName,
                           const std::string& appName) = 0;
};

// Every notification of a rewarded video.
class AdRewardVideoListenerBase {
 public:
  virtual ~AdRewardVideoListenerBase() = default;
  virtual void VideoLoaded(const std::string& placementId) = 0;
  // `code` is text, not a number, and like PlayFailed() this call has no AdInfo, so there is
  // nothing more to log than the id, the code and the message.
  virtual void LoadFailed(const std::string& placementId, const std::string& code, const std::string& message) = 0;
  virtual void PlayStarted(const std::string& placementId, const AdInfo& info) = 0;
  virtual void PlayEnded(const std::string& placementId, const AdInfo& info) = 0;
  virtual void PlayFailed(const std::string& placementId, const std::string& code, const std::string& message) = 0;
  // `isReward` tells whether the closed video earned its reward. The game's listener only logs it;
  // the stored action is started from RewardGranted(), so acting on it here as well could run the
  // action twice.
  virtual void Closed(const std::string& placementId, bool isReward, const AdInfo& info) = 0;
  virtual void Clicked(const std::string& placementId, const AdInfo& info) = 0;
  // The one notification that leads to the game's reward: AdUpdata's listener answers it with
  // AdData::PlayAction().
  virtual void RewardGranted(const std::string& placementId, const AdInfo& info) = 0;

  // From here on the calls concern a single ad source, not the placement as a whole. The failing
  // ones carry both an AdInfo and an error, so the log can tell which source failed.
  virtual void SourceLoadStarted(const std::string& placementId, const AdInfo& info) = 0;
  virtual void SourceLoadFinished(const std::string& placementId, const AdInfo& info) = 0;
  virtual void SourceLoadFailed(const std::string& placementId, const AdInfo& info, const std::string& code,
                                const std::string& message) = 0;
  virtual void SourceBiddingStarted(const std::string& placementId, const AdInfo& info) = 0;
  virtual void SourceBiddingFinished(const std::string& placementId, const AdInfo& info) = 0;
  virtual void SourceBiddingFailed(const std::string& placementId, const AdInfo& info, const std::string& code,
                                   const std::string& message) = 0;

  // Play-again notifications are kept apart from those of the first video, so that a listener can
  // treat a second reward differently from the first.
  virtual void AgainPlayStarted(const std::string& placementId, const AdInfo& info) = 0;
  virtual void AgainPlayEnded(const std::string& placementId, const AdInfo& info) = 0;
  virtual void AgainClicked(const std::string& placementId, const AdInfo& info) = 0;
  virtual void AgainPlayFailed(const std::string& placementId, const std::string& code,
                               const std::string& message) = 0;
  virtual void AgainRewardGranted(const std::string& placementId, const AdInfo& info) = 0;
};

// The game calls this interface through AdData::service(), so another implementation can be put in
// with AdData::SetService(). Listeners are passed as shared_ptr, which lets an implementation keep
// one alive after the caller has let go of it. Requests for loading and showing return nothing;
// their results reach the rewarded-video listener.
class AdService {
 public:
  virtual ~AdService() = default;

  // --- start-up ---
  virtual int GetConsentLevel() = 0;
  virtual bool IsEUTraffic() = 0;
  virtual void GetUserLocation(std::shared_ptr<AdLocationListener> listener) = 0;
  virtual void ShowConsentDialog() = 0;
  virtual void SetDownloadListener(std::shared_ptr<AdDownloadListenerBase> listener) = 0;
  // AdData calls this only when all the account values have the right form. The result arrives
  // through `listener`.
  virtual void Init(const std::string& appId, const std::string& appKey,
                    std::shared_ptr<AdInitListener> listener) = 0;

  // --- automatically loaded rewarded videos ---
  virtual void SetAutoListener(std::shared_ptr<AdRewardVideoListenerBase> listener) = 0;
  // AdData registers the same placement again after each granted reward and before showing one
  // that is not ready, so an implementation must accept an id it already has.
  virtual void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
  virtual void RemoveAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
  virtual bool AutoReady(const std::string& placementId) = 0;
  // May be called for a placement that is not ready: AdData::showVideo() registers it and then
  // asks to show it without checking again. `extras` carries the scenario id under "Scenario".
  virtual void ShowAuto(const std::string& placementId, const AdExtras& extras) = 0;
  virtual void SetAutoLocalExtra(const std::string& placementId, const AdExtras& extras) = 0;
  virtual void EntryAutoScenario(const std::string& placementId, const std::string& scenarioId) = 0;
  // Text meant for the log; the game does not parse it.
  virtual std::string AutoStatus(const std::string& placementId) = 0;

  // --- manual rewarded videos ---
  virtual void SetCustomData(const std::string& placementId, const AdExtras& extras) = 0;
  // Loads one placement on request, apart from the automatic list above. `extras` holds values for
  // the network, which may be private and do not belong in the log.
  virtual void Load(const std::string& placementId, const AdExtras& extras) = 0;
  virtual void EntryScenario(const std::string& placementId, const std::string& scenarioId) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  virtual std::string CheckStatus(const std::string& placementId) = 0;
  virtual std::string CheckValidCache(const std::string& placementId) = 0;

  // --- notification information for the log ---
  static AdExtras InfoToMap(const AdInfo& info) { return info.fields; }
  // Takes a std::map, so the entries come in key order and the same fields are always visited in
  // the same order.
  static std::string MapToJson(const AdExtras& map);
};

}  // namespace eng
