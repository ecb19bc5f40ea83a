/*
 * Acts as a rewarded-video network that needs no connection. Public calls either read or set state
 * under mu_ at once, or queue a task that runs later on the worker thread or, without one, from
 * pumps in the main-thread queue. An automatic video goes from loading_ to ready_ to playing_, and
 * after the show a placement still in autoPlacements_ is loaded again. Results go back through
 * Notify, so listeners are called from the main-thread queue. Objects have to come from Create,
 * because the weak references need a shared owner.
 */
#include "ads/StandInAdService.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/MainThreadQueue.h"

namespace eng {

namespace {
constexpr const char* kNetwork = "stand-in";
}  // namespace

// An indent of -1 keeps the text on one line. The library's default error handler throws on bytes
// that are not UTF-8, which would turn a status query into an exception.
std::string AdService::MapToJson(const AdExtras& map) {
  // A value that is not UTF-8 is told with a stand-in character, never lost with the line.
  return nlohmann::json(map).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The match is exact, so "Reward" is refused, and on false out keeps the caller's value. The names
// have to stay equal to those AdOutcomeName returns.
bool ParseAdOutcome(const std::string& text, AdOutcome& out) {
  static const std::pair<const char*, AdOutcome> kNames[] = {{"reward", AdOutcome::Reward},
                                                             {"closed", AdOutcome::Closed},
                                                             {"nofill", AdOutcome::NoFill},
                                                             {"playfail", AdOutcome::PlayFail},
                                                             {"startfail", AdOutcome::StartFail}};
  for (const auto& [name, o] : kNames)
    if (text == name) {
      out = o;
      return true;
    }
  return false;
}

const char* AdOutcomeName(AdOutcome o) {
  switch (o) {
    case AdOutcome::Reward: return "reward";
    case AdOutcome::Closed: return "closed";
    case AdOutcome::NoFill: return "nofill";
    case AdOutcome::PlayFail: return "playfail";
    case AdOutcome::StartFail: return "startfail";
  }
  return "reward";
}

#if ARROWCUBES_AD_THREADS
namespace {
// The services whose thread still runs. A service that lives to the end of
// the program (the game's own, held by a singleton) would otherwise post to
// the main-thread queue while the queue is being destroyed at exit.
struct LiveServices {
  std::mutex mu;
  std::set<StandInAdService*> all;
};
LiveServices& Live() {
  // The queue first: what is registered with atexit after it runs before it goes.
  MainThreadQueue::Instance();
  static LiveServices* live = [] {
    auto* l = new LiveServices;  // never destroyed: a service may go after the exit handlers
    std::atexit([] {
      std::vector<StandInAdService*> running;
      {
        std::lock_guard lock(Live().mu);
        running.assign(Live().all.begin(), Live().all.end());
      }
      for (StandInAdService* s : running) s->StopWorker();
    });
    return l;
  }();
  return *live;
}
}  // namespace
#endif

std::shared_ptr<StandInAdService> StandInAdService::Create(StandInAdOptions options) {
  std::shared_ptr<StandInAdService> s(new StandInAdService(options));
#if ARROWCUBES_AD_THREADS
  if (s->opt_.threaded) {
    // The first call registers the exit handler, so it is in place before a worker thread can post
    // anything.
    LiveServices& live = Live();
    std::lock_guard lock(live.mu);
    live.all.insert(s.get());
    // The thread holds a plain pointer: a shared one would keep the service alive while its thread
    // runs, and the destructor that ends the thread would not come.
    s->worker_ = std::thread([raw = s.get()] { raw->RunWorker(); });
  }
#endif
  return s;
}

StandInAdService::StandInAdService(StandInAdOptions options) : opt_(options) {
#if !ARROWCUBES_AD_THREADS
  opt_.threaded = false;
#endif
}

StandInAdService::~StandInAdService() {
  StopWorker();
#if ARROWCUBES_AD_THREADS
  if (opt_.threaded) {
    LiveServices& live = Live();
    std::lock_guard lock(live.mu);
    live.all.erase(this);
  }
#endif
}

// May be called again, as by the exit handler and then the destructor: joinable() is false after
// the first join. A task already running is waited for, so a task must not call this itself.
void StandInAdService::StopWorker() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  idleCv_.notify_all();
#if ARROWCUBES_AD_THREADS
  if (worker_.joinable()) worker_.join();
#endif
}

double StandInAdService::Now() {
  lastNow_ = std::max(lastNow_, MainThreadQueue::Now());
  return lastNow_;
}

// --- where the work runs ---

void StandInAdService::Schedule(Task task, double delay) {
  std::lock_guard lock(mu_);
  ScheduleLocked(std::move(task), delay);
}

void StandInAdService::ScheduleLocked(Task task, double delay) {
  if (stop_) return;
  const bool timed = delay > 0;
  // While delayed work is queued, undelayed work needs a real time to be ordered against it. A
  // load asked for at 10.0 with 0.3 s is due at 10.3; a show asked for at 10.1 goes before it, one
  // asked for at 10.4 after it. With no delayed work the last reading serves, as equal times fall
  // back to seq_.
  const double due = timed || timedTasks_ > 0 ? Now() + std::max(0.0, delay) : lastNow_;
  timedTasks_ += timed;
  tasks_.push_back({due, seq_++, std::move(task), timed});
  // A pump posted for the next frame has pumpDue_ 0, so no second one joins it; a pump waiting for
  // 10.3 is replaced when work due at 10.1 arrives.
  if (opt_.threaded)
    cv_.notify_all();
  else if (!pumpPosted_ || due < pumpDue_)
    PostPumpLocked(timed ? due : 0);
}

void StandInAdService::PostPumpLocked(double due) {
  pumpPosted_ = true;
  pumpDue_ = due;
  std::weak_ptr<StandInAdService> weak = weak_from_this();
  // The new id makes pumps posted earlier return at once. The locked pointer keeps the service
  // alive for the whole pump, which the tasks rely on, as they hold a plain this.
  auto pump = [weak, id = ++pumpId_] {
    if (auto self = weak.lock()) self->PumpOnMain(id);
  };
  if (due > 0)
    MainThreadQueue::Instance().PostAt(due, std::move(pump));
  else
    MainThreadQueue::Instance().Post(std::move(pump));
}

// The earliest due task first; of two due at once, the one asked for first.
static bool Earlier(const auto& a, const auto& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); }

// After each wait the loop starts over from the stop_ check, because a wake-up may mean a stop, an
// earlier task or nothing at all, and next may no longer be a valid iterator.
void StandInAdService::RunWorker() {
  std::unique_lock lock(mu_);
  for (;;) {
    if (stop_) return;
    if (tasks_.empty()) {
      idleCv_.notify_all();
      cv_.wait(lock);
      continue;
    }
    auto next = std::min_element(tasks_.begin(), tasks_.end(), Earlier<Timed, Timed>);
    double wait = next->timed ? next->due - Now() : 0;
    if (wait > 0) {
      cv_.wait_for(lock, std::chrono::duration<double>(wait));
      continue;
    }
    Task task = std::move(next->task);
    timedTasks_ -= next->timed;
    tasks_.erase(next);
    // Set before the lock goes: WaitIdle would otherwise see an empty queue and return while the
    // task still runs.
    running_ = true;
    lock.unlock();
    task();
    lock.lock();
    running_ = false;
  }
}

// Runs all that is due in one go, including work its own tasks add, then posts a pump for the next
// delayed task if one is left. Tasks run with mu_ released, since they lock it themselves.
void StandInAdService::PumpOnMain(uint64_t pump) {
  {
    std::lock_guard lock(mu_);
    if (pump != pumpId_) return;  // one posted after it runs, or has run
  }
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mu_);
      // Work a task asks for is posted a pump of its own, as the frames of a
      // run waiting for the queue to empty have always counted it.
      pumpPosted_ = false;
      if (stop_ || tasks_.empty()) return;
      auto next = std::min_element(tasks_.begin(), tasks_.end(), Earlier<Timed, Timed>);
      if (next->timed && next->due > Now()) {
        // Not yet: the main-thread queue wakes the pump at its time.
        if (!pumpPosted_ || next->due < pumpDue_) PostPumpLocked(next->due);
        return;
      }
      task = std::move(next->task);
      timedTasks_ -= next->timed;
      tasks_.erase(next);
    }
    task();
  }
}

// A load still waiting for its time counts as queued work, so the call lasts until it has finished
// or the service is stopped. On return the notifications are posted, though not necessarily
// delivered. A task must not call this: its own running_ would hold up the wait.
void StandInAdService::WaitIdle() {
  if (!opt_.threaded) return;
  std::unique_lock lock(mu_);
  idleCv_.wait(lock, [this] { return stop_ || (tasks_.empty() && !running_); });
}

// Takes no lock, so it can be called with mu_ held. A notification whose service is gone by the
// time the queue reaches it is dropped.
void StandInAdService::Notify(std::function<void()> fn) {
  std::weak_ptr<StandInAdService> weak = weak_from_this();
  MainThreadQueue::Instance().Post([weak, fn = std::move(fn)] {
    if (weak.lock()) fn();
  });
}

StandInAdOptions StandInAdService::options() const {
  std::lock_guard lock(mu_);
  return opt_;
}

std::shared_ptr<AdRewardVideoListenerBase> StandInAdService::autoListener() const {
  std::lock_guard lock(mu_);
  return autoListener_;
}

bool StandInAdService::started() const {
  std::lock_guard lock(mu_);
  return init_ == InitState::Started;
}

// Built from the current state, so a scenario set between two notifications shows in the second. A
// local extra "level" becomes "local_level", which keeps the game's keys apart from the service's
// own.
AdInfo StandInAdService::InfoFor(const std::string& placementId) const {
  AdInfo info;
  info.fields["network"] = kNetwork;
  info.fields["placement_id"] = placementId;
  info.fields["ad_format"] = "RewardedVideo";
  auto sc = scenarios_.find(placementId);
  info.fields["scenario_id"] = sc == scenarios_.end() ? "" : sc->second;
  auto le = localExtras_.find(placementId);
  if (le != localExtras_.end())
    for (const auto& [k, v] : le->second) info.fields["local_" + k] = v;
  return info;
}

// --- start-up ---

int StandInAdService::GetConsentLevel() {
  std::lock_guard lock(mu_);
  return consent_;
}

bool StandInAdService::IsEUTraffic() {
  std::lock_guard lock(mu_);
  return opt_.inEU;
}

void StandInAdService::GetUserLocation(std::shared_ptr<AdLocationListener> listener) {
  if (!listener) return;
  Schedule([this, listener] {
    int location;
    {
      std::lock_guard lock(mu_);
      location = opt_.inEU ? ad::kLocationInEU : ad::kLocationOutsideEU;
    }
    Notify([listener, location] { listener->OnLocation(location); });
  });
}

void StandInAdService::ShowConsentDialog() {
  // The dialog is the game's panel: it opens on the main thread whoever asks.
  std::weak_ptr<StandInAdService> weak = weak_from_this();
  MainThreadQueue::Instance().Post([weak] {
    auto self = weak.lock();
    // screens_ belongs to the main thread and is read without mu_. With no panels nothing is asked
    // and consent_ keeps its value.
    if (!self || !self->screens_) return;
    self->screens_->AskConsent([weak](bool given) {
      if (auto s = weak.lock())
        s->Schedule([raw = s.get(), given] {
          std::lock_guard lock(raw->mu_);
          raw->consent_ = given ? ad::kConsentPersonalized : ad::kConsentNonPersonalized;
        });
    });
  });
}

void StandInAdService::SetDownloadListener(std::shared_ptr<AdDownloadListenerBase> listener) {
  // Nothing is ever downloaded offline; the listener is only kept.
  std::lock_guard lock(mu_);
  downloadListener_ = std::move(listener);
}

void StandInAdService::Init(const std::string& appId, const std::string& appKey,
                            std::shared_ptr<AdInitListener> listener) {
  {
    std::lock_guard lock(mu_);
    if (init_ == InitState::NotAsked || init_ == InitState::Failed) init_ = InitState::Starting;
  }
  Schedule([this, appId, appKey, listener] {
    std::string failure;
    {
      std::lock_guard lock(mu_);
      if (opt_.outcome == AdOutcome::StartFail)
        failure = "the network refused to start";
      else if (appId.empty() || appKey.empty())
        failure = "app id or app key missing";
      if (!failure.empty()) {
        init_ = InitState::Failed;
      } else {
        init_ = InitState::Started;
        appId_ = appId;
        appKey_ = appKey;
        // Placements added before the start were only noted by AddAutoLoadPlacements; their loads
        // begin here. On a second Init, StartLoad skips those already loading or ready.
        for (const auto& p : autoPlacements_) StartLoad(p);
      }
    }
    if (!listener) return;
    if (failure.empty())
      Notify([listener] { listener->OnInitSuccess(); });
    else
      Notify([listener, failure] { listener->OnInitFail(failure); });
  });
}

// --- automatically loaded videos ---

void StandInAdService::SetAutoListener(std::shared_ptr<AdRewardVideoListenerBase> listener) {
  std::lock_guard lock(mu_);
  autoListener_ = std::move(listener);
}

void StandInAdService::AddAutoLoadPlacements(const std::vector<std::string>& placementIds) {
  Schedule([this, placementIds] {
    std::lock_guard lock(mu_);
    for (const auto& p : placementIds) {
      autoPlacements_.insert(p);
      // In NotAsked and Starting the placement just waits in autoPlacements_ for Init's task.
      // After a failure it stays there too, so a later Init that succeeds still loads it.
      if (init_ == InitState::Started) {
        StartLoad(p);
      } else if (init_ == InitState::Failed) {
        if (auto l = autoListener_)
          Notify([l, p] { l->LoadFailed(p, "1001", "the service did not start"); });
      }
    }
  });
}

// Stops only the reloading: a video already ready can still be shown, and a load under way still
// finishes.
void StandInAdService::RemoveAutoLoadPlacements(const std::vector<std::string>& placementIds) {
  Schedule([this, placementIds] {
    std::lock_guard lock(mu_);
    for (const auto& p : placementIds) autoPlacements_.erase(p);
  });
}

// Does nothing while the placement is ready or loading, or while any video plays. Callers hold
// mu_, hence ScheduleLocked below: Schedule would lock it a second time.
void StandInAdService::StartLoad(const std::string& placementId) {
  if (ready_.count(placementId) || loading_.count(placementId) || playing_) return;
  loading_.insert(placementId);
  if (auto l = autoListener_) {
    AdInfo info = InfoFor(placementId);
    Notify([l, placementId, info] {
      l->SourceBiddingStarted(placementId, info);
      l->SourceBiddingFinished(placementId, info);
      l->SourceLoadStarted(placementId, info);
    });
  }
  ScheduleLocked([this, placementId] { FinishLoad(placementId); }, opt_.loadSeconds);
}

// Runs as a task of its own, so it takes mu_ itself. With NoFill the placement leaves loading_
// without entering ready_, and no new load is queued here.
void StandInAdService::FinishLoad(const std::string& placementId) {
  std::lock_guard lock(mu_);
  loading_.erase(placementId);
  auto l = autoListener_;
  AdInfo info = InfoFor(placementId);
  if (opt_.outcome == AdOutcome::NoFill) {
    if (l)
      Notify([l, placementId, info] {
        l->SourceLoadFailed(placementId, info, "4001", "no fill");
        l->LoadFailed(placementId, "4001", "no fill");
      });
    return;
  }
  ready_.insert(placementId);
  if (l)
    Notify([l, placementId, info] {
      l->SourceLoadFinished(placementId, info);
      l->VideoLoaded(placementId);
    });
}

bool StandInAdService::AutoReady(const std::string& placementId) {
  std::lock_guard lock(mu_);
  return init_ == InitState::Started && ready_.count(placementId) > 0 && !playing_;
}

void StandInAdService::ShowAuto(const std::string& placementId, const AdExtras& extras) {
  auto sc = extras.find("Scenario");
  std::string scenario = sc == extras.end() ? "" : sc->second;
  Schedule([this, placementId, scenario] {
    {
      std::lock_guard lock(mu_);
      // An empty or absent scenario leaves the one set by EntryAutoScenario in place. The lock
      // ends with this block because StartShow takes it again.
      if (!scenario.empty()) scenarios_[placementId] = scenario;
    }
    StartShow(placementId);
  });
}

void StandInAdService::FailShow(const std::string& placementId, const std::string& code,
                                const std::string& message) {
  if (auto l = autoListener_) Notify([l, placementId, code, message] { l->PlayFailed(placementId, code, message); });
}

// The checks run in order: not started, already playing, nothing ready, then the PlayFail outcome.
// A show that passes sets playing_ here, before the screen is reached, so a second show queued
// right behind it fails with 2002.
void StandInAdService::StartShow(const std::string& placementId) {
  std::lock_guard lock(mu_);
  if (init_ != InitState::Started) return FailShow(placementId, "1001", "the service has not started");
  if (playing_) return FailShow(placementId, "2002", "a video is already playing");
  if (!ready_.count(placementId)) {
    FailShow(placementId, "2001", "no video is ready");
    if (autoPlacements_.count(placementId)) StartLoad(placementId);
    return;
  }
  // The video is used up even if the play then fails; left in ready_, it would make the StartLoad
  // below do nothing.
  ready_.erase(placementId);
  if (opt_.outcome == AdOutcome::PlayFail) {
    FailShow(placementId, "3001", "the video could not be played");
    if (autoPlacements_.count(placementId)) StartLoad(placementId);
    return;
  }
  playing_ = true;
  bool closeAtOnce = opt_.outcome == AdOutcome::Closed;
  std::weak_ptr<StandInAdService> weak = weak_from_this();
  MainThreadQueue::Instance().Post([weak, placementId, closeAtOnce] {
    auto self = weak.lock();
    if (!self) return;
    if (!self->screens_) {
      self->Schedule([raw = self.get(), placementId] {
        std::lock_guard lock(raw->mu_);
        // Cleared first, since StartLoad does nothing while playing_ is true.
        raw->playing_ = false;
        raw->FailShow(placementId, "3002", "there is no screen to play on");
        if (raw->autoPlacements_.count(placementId)) raw->StartLoad(placementId);
      });
      return;
    }
    AdVideoRequest req;
    req.placementId = placementId;
    req.closeAtOnce = closeAtOnce;
    // Shared by all copies of done, since copying a std::function copies its captures. A second
    // answer would otherwise run VideoDone twice and could grant two rewards.
    auto answered = std::make_shared<bool>(false);
    req.done = [weak, placementId, answered](bool completed) {
      if (*answered) return;
      *answered = true;
      if (auto s = weak.lock()) s->Schedule([raw = s.get(), placementId, completed] { raw->VideoDone(placementId, completed); });
    };
    req.clicked = [weak, placementId] {
      if (auto s = weak.lock()) s->Schedule([raw = s.get(), placementId] { raw->VideoClicked(placementId); });
    };
    // Queued before PlayVideo, because a panel may call done from inside it; PlayStarted then
    // still comes before Closed.
    self->Schedule([raw = self.get(), placementId] { raw->VideoOnScreen(placementId); });
    self->screens_->PlayVideo(std::move(req));
  });
}

void StandInAdService::VideoOnScreen(const std::string& placementId) {
  std::lock_guard lock(mu_);
  if (auto l = autoListener_) {
    AdInfo info = InfoFor(placementId);
    Notify([l, placementId, info] { l->PlayStarted(placementId, info); });
  }
}

void StandInAdService::VideoClicked(const std::string& placementId) {
  std::lock_guard lock(mu_);
  if (auto l = autoListener_) {
    AdInfo info = InfoFor(placementId);
    Notify([l, placementId, info] { l->Clicked(placementId, info); });
  }
}

// completed decides the reward, whatever outcome was chosen. True gives PlayEnded, RewardGranted
// and Closed, and playAgain puts three more calls before Closed, so one play brings two rewards;
// false gives Closed alone. One notification carries them all, which keeps their order.
void StandInAdService::VideoDone(const std::string& placementId, bool completed) {
  std::lock_guard lock(mu_);
  playing_ = false;
  auto l = autoListener_;
  AdInfo info = InfoFor(placementId);
  bool again = opt_.playAgain;
  if (l) {
    if (completed)
      Notify([l, placementId, info, again] {
        l->PlayEnded(placementId, info);
        l->RewardGranted(placementId, info);
        if (again) {
          l->AgainPlayStarted(placementId, info);
          l->AgainPlayEnded(placementId, info);
          l->AgainRewardGranted(placementId, info);
        }
        l->Closed(placementId, true, info);
      });
    else
      Notify([l, placementId, info] { l->Closed(placementId, false, info); });
  }
  if (autoPlacements_.count(placementId)) StartLoad(placementId);
}

void StandInAdService::SetAutoLocalExtra(const std::string& placementId, const AdExtras& extras) {
  std::lock_guard lock(mu_);
  localExtras_[placementId] = extras;
}

// Unlike ShowAuto, this stores an empty id too, which clears the scenario. EntryScenario writes
// the same map.
void StandInAdService::EntryAutoScenario(const std::string& placementId, const std::string& scenarioId) {
  std::lock_guard lock(mu_);
  scenarios_[placementId] = scenarioId;
}

std::string StandInAdService::AutoStatus(const std::string& placementId) {
  std::lock_guard lock(mu_);
  AdExtras st;
  st["placement_id"] = placementId;
  st["isLoading"] = loading_.count(placementId) ? "true" : "false";
  // The same test as AutoReady, written out because that method would lock mu_ again.
  st["isReady"] = init_ == InitState::Started && ready_.count(placementId) && !playing_ ? "true" : "false";
  st["autoLoad"] = autoPlacements_.count(placementId) ? "true" : "false";
  return MapToJson(st);
}

// --- the manual interface: loads on demand, reports to nobody ---

void StandInAdService::SetCustomData(const std::string& placementId, const AdExtras& extras) {
  std::lock_guard lock(mu_);
  customData_[placementId] = extras;
}

// Manual loads have sets of their own, so a placement can be ready here and not for ShowAuto.
// Before the start, or when it is already loading or ready, the request is dropped, though userId_
// is still replaced.
void StandInAdService::Load(const std::string& placementId, const AdExtras& extras) {
  auto user = extras.find("UserId");
  std::string userId = user == extras.end() ? "" : user->second;
  Schedule([this, placementId, userId] {
    std::lock_guard lock(mu_);
    userId_ = userId;
    if (init_ != InitState::Started || manualReady_.count(placementId) || manualLoading_.count(placementId)) return;
    manualLoading_.insert(placementId);
    ScheduleLocked(
        [this, placementId] {
          std::lock_guard inner(mu_);
          manualLoading_.erase(placementId);
          if (opt_.outcome != AdOutcome::NoFill) manualReady_.insert(placementId);
        },
        opt_.loadSeconds);
  });
}

void StandInAdService::EntryScenario(const std::string& placementId, const std::string& scenarioId) {
  std::lock_guard lock(mu_);
  scenarios_[placementId] = scenarioId;
}

bool StandInAdService::IsReady(const std::string& placementId) {
  std::lock_guard lock(mu_);
  return manualReady_.count(placementId) > 0;
}

std::string StandInAdService::CheckStatus(const std::string& placementId) {
  std::lock_guard lock(mu_);
  AdExtras st;
  st["placement_id"] = placementId;
  st["isLoading"] = manualLoading_.count(placementId) ? "true" : "false";
  st["isReady"] = manualReady_.count(placementId) ? "true" : "false";
  return MapToJson(st);
}

std::string StandInAdService::CheckValidCache(const std::string& placementId) {
  std::lock_guard lock(mu_);
  if (!manualReady_.count(placementId)) return "[]";
  return "[" + MapToJson(InfoFor(placementId).fields) + "]";
}

}  // namespace eng
