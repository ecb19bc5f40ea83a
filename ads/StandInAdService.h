// Our own advertising service: it behaves as a network would for the game
// (start-up, a location answer, consent, automatic loading, readiness, showing
// with a reward), offline. Its work runs on a thread of its own and every
// notification reaches the game through the main-thread queue. Where the
// platform has no threads (a browser build without them) the same work runs
// from the main-thread queue instead.
//
// What the network does is chosen in its options: a video that fills and
// rewards, one the viewer closes at once, no fill, a play failure, a start-up
// failure, and whether the player is in the EU.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ads/AdService.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ARROWCUBES_AD_THREADS 0
#else
#define ARROWCUBES_AD_THREADS 1
#include <thread>
#endif

namespace eng {

// The video the stand-in asks the game to show, and how the game answers.
// Both callbacks are called on the main thread, each at most once for done.
struct AdVideoRequest {
  std::string placementId;
  bool closeAtOnce = false;                 // the viewer closes it without watching
  std::function<void(bool completed)> done;  // played to its end, or closed before
  std::function<void()> clicked;
};

// The game's panels that the stand-in uses. Main thread only.
class AdScreens {
 public:
  virtual ~AdScreens() = default;
  virtual void PlayVideo(AdVideoRequest request) = 0;
  virtual void AskConsent(std::function<void(bool given)> done) = 0;
};

enum class AdOutcome { Reward, Closed, NoFill, PlayFail, StartFail };
// "reward", "closed", "nofill", "playfail", "startfail"; false for anything else.
bool ParseAdOutcome(const std::string& text, AdOutcome& out);
const char* AdOutcomeName(AdOutcome o);

struct StandInAdOptions {
  AdOutcome outcome = AdOutcome::Reward;
  bool inEU = false;
  // After a rewarded play the network offers the video again and rewards that too.
  bool playAgain = false;
  // Real time a load takes.
  double loadSeconds = 0.3;
  // Work on a thread of its own; false: from the main-thread queue.
  bool threaded = ARROWCUBES_AD_THREADS != 0;
};

class StandInAdService : public AdService, public std::enable_shared_from_this<StandInAdService> {
 public:
  static std::shared_ptr<StandInAdService> Create(StandInAdOptions options = {});
  ~StandInAdService() override;
  StandInAdService(const StandInAdService&) = delete;
  StandInAdService& operator=(const StandInAdService&) = delete;

  int GetConsentLevel() override;
  bool IsEUTraffic() override;
  void GetUserLocation(std::shared_ptr<AdLocationListener> listener) override;
  void ShowConsentDialog() override;
  void SetDownloadListener(std::shared_ptr<AdDownloadListenerBase> listener) override;
  void Init(const std::string& appId, const std::string& appKey, std::shared_ptr<AdInitListener> listener) override;

  void SetAutoListener(std::shared_ptr<AdRewardVideoListenerBase> listener) override;
  void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
  void RemoveAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
  bool AutoReady(const std::string& placementId) override;
  void ShowAuto(const std::string& placementId, const AdExtras& extras) override;
  void SetAutoLocalExtra(const std::string& placementId, const AdExtras& extras) override;
  void EntryAutoScenario(const std::string& placementId, const std::string& scenarioId) override;
  std::string AutoStatus(const std::string& placementId) override;

  void SetCustomData(const std::string& placementId, const AdExtras& extras) override;
  void Load(const std::string& placementId, const AdExtras& extras) override;
  void EntryScenario(const std::string& placementId, const std::string& scenarioId) override;
  bool IsReady(const std::string& placementId) override;
  std::string CheckStatus(const std::string& placementId) override;
  std::string CheckValidCache(const std::string& placementId) override;

  // The panels to play on (null: none; a show then fails). Main thread only.
  void SetScreens(AdScreens* screens) { screens_ = screens; }
  AdScreens* screens() const { return screens_; }

  StandInAdOptions options() const;
  // Blocks until no work is queued or running (tools and tests that need the
  // notifications of what they asked for in the next frame). With no thread
  // of its own it returns at once.
  void WaitIdle();
  // Ends the service's own thread; queued work is dropped. Also done when it
  // goes, and for every service still working when the program exits.
  void StopWorker();
  // The listener the automatically loaded videos report to.
  std::shared_ptr<AdRewardVideoListenerBase> autoListener() const;
  bool started() const;

 private:
  explicit StandInAdService(StandInAdOptions options);
  using Task = std::function<void()>;
  struct Timed {
    double due;  // seconds on the steady clock
    uint64_t seq;
    Task task;
    bool timed;  // asked for after a delay (else due when asked for)
  };

  // The steady clock, read afresh (mu_ held).
  double Now();
  // Runs `task` on the service's own side after `delay` seconds.
  void Schedule(Task task, double delay = 0);
  void ScheduleLocked(Task task, double delay = 0);  // mu_ held
  void RunWorker();
  void PumpOnMain(uint64_t pump);
  void PostPumpLocked(double due);  // mu_ held
  // Hands a notification to the main thread.
  void Notify(std::function<void()> fn);

  // --- the service's own side (worker thread, or main-thread queue) ---
  void StartLoad(const std::string& placementId);  // mu_ held
  void FinishLoad(const std::string& placementId);
  void StartShow(const std::string& placementId);
  void VideoOnScreen(const std::string& placementId);
  void VideoDone(const std::string& placementId, bool completed);
  void VideoClicked(const std::string& placementId);
  void FailShow(const std::string& placementId, const std::string& code, const std::string& message);
  AdInfo InfoFor(const std::string& placementId) const;  // mu_ held

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::condition_variable idleCv_;
  std::vector<Timed> tasks_;
  uint64_t seq_ = 0;
  bool running_ = false;  // a task runs now
  bool stop_ = false;
  // Without a thread: a pump waits in the main-thread queue for its time (0:
  // the next frame), and only the one posted last runs.
  bool pumpPosted_ = false;
  double pumpDue_ = 0;
  uint64_t pumpId_ = 0;
  // The clock is read only while work with a delay waits (in a browser a read
  // is a call out of the module); work without one takes the last reading,
  // which keeps the order the same.
  size_t timedTasks_ = 0;
  double lastNow_ = 0;
  StandInAdOptions opt_;

  enum class InitState { NotAsked, Starting, Started, Failed };
  InitState init_ = InitState::NotAsked;
  int consent_ = ad::kConsentUnknown;
  std::string appId_;
  std::string appKey_;   // kept here only; never in a status text or a notification
  std::string userId_;   // the manual load's "UserId" extra, likewise
  std::shared_ptr<AdRewardVideoListenerBase> autoListener_;
  std::shared_ptr<AdDownloadListenerBase> downloadListener_;
  std::set<std::string> autoPlacements_;
  std::set<std::string> loading_;
  std::set<std::string> ready_;
  std::set<std::string> manualLoading_;
  std::set<std::string> manualReady_;
  std::map<std::string, std::string> scenarios_;
  std::map<std::string, AdExtras> localExtras_;
  std::map<std::string, AdExtras> customData_;
  bool playing_ = false;
  std::string playingScenario_;

  AdScreens* screens_ = nullptr;  // main thread only
#if ARROWCUBES_AD_THREADS
  std::thread worker_;
#endif
};

}  // namespace eng
