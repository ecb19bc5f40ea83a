// The game's front of the rewarded videos: starts the advertising service
// when the play scene starts, shows a video on request and runs the request's
// action when the reward is granted. One shared instance, created on first use.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdSettings.h"
#include "ads/AdService.h"
#include "engine/Ref.h"

class AdUpdata;
class AdTest;

class AdData {
 public:
  static AdData* instance;
  static std::string mPlacementId_rewardvideo_all;
  static std::string showingScenario;
  static AdData* GetInstance();

  eng::Ref<AdTest> adtestsp;
  // Required before any placement registration; reads as null once its scene is gone.
  eng::Ref<AdUpdata> adsp;
  // Run on the next granted reward; set by each request, never cleared.
  std::function<void()> action;

  void initSDK();
  void showVideo(std::function<void()> comeaction);
  void PlayAction();
  void addAutoLoadAdPlacementID();
  void SetAdsp(AdUpdata* sp);
  void SetAdtestsp(AdTest* sp);
  void ShowMes(const std::string& tr);

  class GetLocationListener : public eng::AdLocationListener {
   public:
    void OnLocation(int location) override;
  };
  class AdDownloadListener : public eng::AdDownloadListenerBase {
   public:
    void OnDownloadStart(const std::string&, const eng::AdInfo&, long, long, const std::string&,
                         const std::string&) override {}
    void OnDownloadUpdate(const std::string&, const eng::AdInfo&, long, long, const std::string&,
                          const std::string&) override {}
    void OnDownloadPause(const std::string&, const eng::AdInfo&, long, long, const std::string&,
                         const std::string&) override {}
    void OnDownloadFinish(const std::string&, const eng::AdInfo&, long, const std::string&,
                          const std::string&) override {}
    void OnDownloadFail(const std::string&, const eng::AdInfo&, long, long, const std::string&,
                        const std::string&) override {}
    void OnInstalled(const std::string&, const eng::AdInfo&, const std::string&, const std::string&) override {}
  };
  class InitListener : public eng::AdInitListener {
   public:
    void OnInitSuccess() override;
    void OnInitFail(const std::string& message) override;
  };

  // --- where the service and the account values come from ---
  // The service in use: by default the stand-in, made with the settings' choices.
  eng::AdService& service();
  std::shared_ptr<eng::AdService> serviceHandle();
  void SetService(std::shared_ptr<eng::AdService> s);
  const AdSettings& settings();
  // Takes these settings (tests, tools); the placement and scenario ids follow.
  void SetSettings(AdSettings s);
  // The account values are all of their forms.
  bool available();

  // Back to a fresh launch: no action, no components, no listener, settings
  // and service made again on next use (tests and tools).
  void Reset();

 private:
  AdData() = default;
  void EnsureSettings();
  bool settingsLoaded_ = false;
  AdSettings settings_;
  std::shared_ptr<eng::AdService> service_;
};
