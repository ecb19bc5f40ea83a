// The play scene's part of the rewarded videos: registers the placement for
// automatic loading shortly after the scene starts and owns the one listener
// of every rewarded-video notification. Its test operations sit on controls
// of the test panel.
#pragma once

#include <memory>
#include <string>

#include "ads/AdService.h"
#include "engine/Component.h"

class AdUpdata : public eng::ComponentT<AdUpdata> {
 public:
  class RewardVideoListener;

  static std::string mPlacementId_rewardvideo_all;
  static std::string showingScenario;
  // Created on first need and kept for the life of the program.
  static std::shared_ptr<RewardVideoListener> callbackListener;
  // The network's rewarded-video interface; the game never sets or reads it.
  eng::AdService* rewardedVideo = nullptr;

  void Start() override;
  void Add();
  void AddLoad();
  void loadVideo();
  void isReady();
  void removeAutoLoadAdPlacementID();
  void autoReadyForPlacementID();
  void showAutoAd();

  const InvokeTable& Invocables() const override;

  class RewardVideoListener : public eng::AdRewardVideoListenerBase {
   public:
    void VideoLoaded(const std::string& placementId) override;
    void LoadFailed(const std::string& placementId, const std::string& code, const std::string& message) override;
    void PlayStarted(const std::string& placementId, const eng::AdInfo& info) override;
    void PlayEnded(const std::string& placementId, const eng::AdInfo& info) override;
    void PlayFailed(const std::string& placementId, const std::string& code, const std::string& message) override;
    void Closed(const std::string& placementId, bool isReward, const eng::AdInfo& info) override;
    void Clicked(const std::string& placementId, const eng::AdInfo& info) override;
    void RewardGranted(const std::string& placementId, const eng::AdInfo& info) override;
    void SourceLoadStarted(const std::string& placementId, const eng::AdInfo& info) override;
    void SourceLoadFinished(const std::string& placementId, const eng::AdInfo& info) override;
    void SourceLoadFailed(const std::string& placementId, const eng::AdInfo& info, const std::string& code,
                          const std::string& message) override;
    void SourceBiddingStarted(const std::string& placementId, const eng::AdInfo& info) override;
    void SourceBiddingFinished(const std::string& placementId, const eng::AdInfo& info) override;
    void SourceBiddingFailed(const std::string& placementId, const eng::AdInfo& info, const std::string& code,
                             const std::string& message) override;
    void AgainPlayStarted(const std::string& placementId, const eng::AdInfo& info) override;
    void AgainPlayEnded(const std::string& placementId, const eng::AdInfo& info) override;
    void AgainClicked(const std::string& placementId, const eng::AdInfo& info) override;
    void AgainPlayFailed(const std::string& placementId, const std::string& code,
                         const std::string& message) override;
    void AgainRewardGranted(const std::string& placementId, const eng::AdInfo& info) override;
  };
};
