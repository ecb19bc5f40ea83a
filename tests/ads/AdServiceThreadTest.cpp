// The stand-in advertising service, working on a thread of its own (and, for
// platforms without threads, from the main-thread queue): its notifications
// reach their listeners on the main thread only, in a frame; its outcomes;
// the consent dialog; the app key kept inside.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#endif

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "ads/StandInAdService.h"

namespace {

using eng::AdInfo;
using eng::AdOutcome;

// Besides starting the service, this is the text TheAppKeyStaysInside searches for in what the
// service gives out.
constexpr const char* kKey = "00112233445566778899aabbccddeeff";
constexpr const char* kPlace = "0123456789abcd";

// Writes down every notification and the thread it came on.
class Recorder : public eng::AdRewardVideoListenerBase, public eng::AdInitListener, public eng::AdLocationListener {
 public:
  // Kept in order of arrival, since the tests compare whole sequences and not just the presence of
  // an event.
  std::vector<std::string> events;
  std::vector<std::string> infos;  // every information, as JSON text
  // Once set it stays set, so one check at the end of a test covers all notifications before it.
  // The vectors have no lock: they rely on the very rule this flag checks.
  bool offMain = false;
  // Taken when the object is built, so a Recorder must be created on the test's main thread.
  std::thread::id main = std::this_thread::get_id();

  // Turns the information into JSON text during the call, so no reference to the service's AdInfo
  // is kept. A failure without information adds an event but no entry in infos, so the two vectors
  // do not match index by index.
  void Note(std::string e, const AdInfo* info = nullptr) {
    if (std::this_thread::get_id() != main) offMain = true;
    events.push_back(std::move(e));
    if (info) infos.push_back(eng::AdService::MapToJson(eng::AdService::InfoToMap(*info)));
  }
  // The events without the ad-source ones.
  std::vector<std::string> Main() const {
    std::vector<std::string> out;
    // A prefix test: "SourceLoadStarted" has "Source" at position 0 and is dropped, "PlayStarted"
    // is kept.
    for (const auto& e : events)
      if (e.rfind("Source", 0) != 0) out.push_back(e);
    return out;
  }

  void OnInitSuccess() override { Note("InitSuccess"); }
  void OnInitFail(const std::string&) override { Note("InitFail"); }
  void OnLocation(int location) override { Note("Location:" + std::to_string(location)); }

  void VideoLoaded(const std::string&) override { Note("Loaded"); }
  // The code becomes part of the event, as in "LoadFailed:4001", while the message text is left
  // out so that tests do not depend on its wording.
  void LoadFailed(const std::string&, const std::string& code, const std::string&) override { Note("LoadFailed:" + code); }
  void PlayStarted(const std::string&, const AdInfo& i) override { Note("PlayStarted", &i); }
  void PlayEnded(const std::string&, const AdInfo& i) override { Note("PlayEnded", &i); }
  void PlayFailed(const std::string&, const std::string& code, const std::string&) override { Note("PlayFailed:" + code); }
  void Closed(const std::string&, bool reward, const AdInfo& i) override {
    Note(std::string("Closed:") + (reward ? "reward" : "none"), &i);
  }
  void Clicked(const std::string&, const AdInfo& i) override { Note("Clicked", &i); }
  void RewardGranted(const std::string&, const AdInfo& i) override { Note("Reward", &i); }
  void SourceLoadStarted(const std::string&, const AdInfo& i) override { Note("SourceLoadStarted", &i); }
  void SourceLoadFinished(const std::string&, const AdInfo& i) override { Note("SourceLoadFinished", &i); }
  void SourceLoadFailed(const std::string&, const AdInfo& i, const std::string&, const std::string&) override {
    Note("SourceLoadFailed", &i);
  }
  void SourceBiddingStarted(const std::string&, const AdInfo& i) override { Note("SourceBiddingStarted", &i); }
  void SourceBiddingFinished(const std::string&, const AdInfo& i) override { Note("SourceBiddingFinished", &i); }
  void SourceBiddingFailed(const std::string&, const AdInfo& i, const std::string&, const std::string&) override {
    Note("SourceBiddingFailed", &i);
  }
  void AgainPlayStarted(const std::string&, const AdInfo& i) override { Note("AgainStarted", &i); }
  void AgainPlayEnded(const std::string&, const AdInfo& i) override { Note("AgainEnded", &i); }
  void AgainClicked(const std::string&, const AdInfo& i) override { Note("AgainClicked", &i); }
  void AgainPlayFailed(const std::string&, const std::string& code, const std::string&) override {
    Note("AgainFailed:" + code);
  }
  void AgainRewardGranted(const std::string&, const AdInfo& i) override { Note("AgainReward", &i); }
};

// The game's panels: a video plays to its end at once unless it is to be
// closed at once, or is held until the test answers.
class Screens : public eng::AdScreens {
 public:
  bool hold = false;
  // Requests stay here until a test calls their done; the service regards such a video as still
  // playing.
  std::vector<eng::AdVideoRequest> held;
  std::function<void(bool)> consent;
  int videos = 0;
  bool offMain = false;
  std::thread::id main = std::this_thread::get_id();

  void PlayVideo(eng::AdVideoRequest r) override {
    if (std::this_thread::get_id() != main) offMain = true;
    ++videos;
    if (hold) {
      held.push_back(std::move(r));
      return;
    }
    // True means watched to the end and false means closed early, so a request with closeAtOnce
    // set leads to "Closed:none" and no reward.
    r.done(!r.closeAtOnce);
  }
  void AskConsent(std::function<void(bool)> done) override {
    if (std::this_thread::get_id() != main) offMain = true;
    // Only stored: the consent level changes after the test has called it with an answer.
    consent = std::move(done);
  }
};

// The parameter chooses how the service works: true gives it a thread of its own, false runs it
// from the main-thread queue. Tests written with TEST_P(StandIn, ...) run in both ways and must
// hold for both.
class StandIn : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    eng::MainThreadQueue::Instance().Drain();  // nothing of an earlier test
    eng::Log::Clear();
  }
  void TearDown() override {
    // The service goes before the queue is drained, so that it cannot post anything more after the
    // queue has been emptied.
    svc.reset();
    eng::MainThreadQueue::Instance().Drain();
  }
  // Replaces the service with a new one that reports to the current rec. A test that wants a fresh
  // Recorder must therefore assign rec before calling this.
  void Make(AdOutcome outcome, bool eu = false, bool again = false, double loadSeconds = 0.01) {
    eng::StandInAdOptions o;
    o.outcome = outcome;
    o.inEU = eu;
    o.playAgain = again;
    o.loadSeconds = loadSeconds;
    o.threaded = GetParam();
    svc = eng::StandInAdService::Create(o);
    svc->SetScreens(&screens);
    svc->SetAutoListener(rec);
  }
  // Frames, each after the service has done what it was asked so far.
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) {
      // Waiting first lets the service finish and post its notifications, so that the step which
      // follows can deliver them. In the other order they would arrive a frame later.
      svc->WaitIdle();
      scene.Step(1.0f / 60);
    }
  }
  // Frames until `done`, at most a few seconds of real time.
  bool Until(const std::function<bool()>& done) {
    // Asks before it steps, so a condition that already holds costs no frame. With a pause of 1 ms
    // after a failed try, 2000 tries last at least about two seconds before the wait is given up.
    for (int i = 0; i < 2000 && !done(); ++i) {
      Frames(1);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool Has(const std::string& e) const {
    for (const auto& x : rec->events)
      if (x == e) return true;
    return false;
  }
  void StartAndLoad() {
    svc->Init("a1234567890123", kKey, rec);
    svc->AddAutoLoadPlacements({kPlace});
    // Accepts failures as well as successes, so that outcomes such as StartFail, which brings
    // InitFail and LoadFailed:1001, do not wait for the limit. Both the start and the load must
    // have answered.
    ASSERT_TRUE(Until([&] { return (Has("InitSuccess") || Has("InitFail")) && (Has("Loaded") || Has("LoadFailed:4001") || Has("LoadFailed:1001")); }));
  }

  eng::Scene scene;
  std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
  // The service is given the plain address of this object. Members are destroyed in reverse order
  // of declaration, so svc, declared after it, releases its share first.
  Screens screens;
  std::shared_ptr<eng::StandInAdService> svc;
};

TEST_P(StandIn, NotificationsReachTheListenersOnlyInAFrameOnTheMainThread) {
  Make(AdOutcome::Reward);
  svc->Init("a1234567890123", kKey, rec);
  svc->AddAutoLoadPlacements({kPlace});
  svc->WaitIdle();
  // The default load takes 10 ms, so after 30 ms the worker has had ample time to finish it. Its
  // notifications must still be waiting, as no frame has been stepped.
  if (GetParam()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(rec->events.empty()) << "nothing is handled outside a frame";
  ASSERT_TRUE(Until([&] { return Has("Loaded"); }));
  EXPECT_EQ(rec->Main(), (std::vector<std::string>{"InitSuccess", "Loaded"}));
  // Main() leaves out the ad-source events; this looks at the full list, so not even one of those
  // may come before the start.
  EXPECT_EQ(rec->events.front(), "InitSuccess");
  EXPECT_TRUE(svc->AutoReady(kPlace));
  EXPECT_TRUE(svc->started());

  svc->ShowAuto(kPlace, {{"Scenario", "fedcba98765432"}});
  ASSERT_TRUE(Until([&] { return Has("Closed:reward"); }));
  EXPECT_FALSE(rec->offMain);
  EXPECT_FALSE(screens.offMain);
  // The value passed as "Scenario" comes back as scenario_id in the information of the last
  // notification.
  EXPECT_NE(rec->infos.back().find("\"scenario_id\":\"fedcba98765432\""), std::string::npos) << rec->infos.back();
}

TEST_P(StandIn, WhatTheNetworkDoesWithAShow) {
  struct Row {
    AdOutcome outcome;
    bool again;
    std::vector<std::string> afterStart;  // up to the load's end
    std::vector<std::string> afterShow;   // what the show brings, ad sources left out
  };
  // A show is followed by a new load, so the lists end with another "Loaded" or "LoadFailed:4001".
  // StartFail is the exception: the service never started, and the show brings just one refusal.
  const Row rows[] = {
      {AdOutcome::Reward, false, {"InitSuccess", "Loaded"}, {"PlayStarted", "PlayEnded", "Reward", "Closed:reward", "Loaded"}},
      {AdOutcome::Reward, true, {"InitSuccess", "Loaded"},
       {"PlayStarted", "PlayEnded", "Reward", "AgainStarted", "AgainEnded", "AgainReward", "Closed:reward", "Loaded"}},
      {AdOutcome::Closed, false, {"InitSuccess", "Loaded"}, {"PlayStarted", "Closed:none", "Loaded"}},
      {AdOutcome::NoFill, false, {"InitSuccess", "LoadFailed:4001"}, {"PlayFailed:2001", "LoadFailed:4001"}},
      {AdOutcome::PlayFail, false, {"InitSuccess", "Loaded"}, {"PlayFailed:3001", "Loaded"}},
      {AdOutcome::StartFail, false, {"InitFail", "LoadFailed:1001"}, {"PlayFailed:1001"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(eng::AdOutcomeName(row.outcome)) + (row.again ? " again" : ""));
    // A new Recorder before Make, which registers it, so events of the previous row's service
    // cannot mix with this row's.
    rec = std::make_shared<Recorder>();
    Make(row.outcome, false, row.again);
    StartAndLoad();
    Frames();
    EXPECT_EQ(rec->Main(), row.afterStart);
    rec->events.clear();
    svc->ShowAuto(kPlace, {});
    // Waits for the number of events and not for their names, so a wrong sequence also ends the
    // wait and is then shown by the comparison. The extra frames after it give surplus events time
    // to appear.
    ASSERT_TRUE(Until([&] { return rec->Main().size() >= row.afterShow.size(); }));
    Frames();
    EXPECT_EQ(rec->Main(), row.afterShow);
    // With PlayFail the show fails without the panel ever being asked to play. The counter is
    // cleared afterwards because screens is shared by the rows.
    EXPECT_EQ(screens.videos > 0, row.outcome == AdOutcome::Reward || row.outcome == AdOutcome::Closed);
    screens.videos = 0;
    EXPECT_FALSE(rec->offMain);
  }
}

TEST_P(StandIn, AVideoClosedBeforeItsEndRewardsNothingAndTheNextOneCanPlay) {
  Make(AdOutcome::Reward);
  screens.hold = true;
  StartAndLoad();
  svc->ShowAuto(kPlace, {});
  // Both sides are awaited: the panel has its request and the listener has heard of the start.
  // Only then is a second show certain to meet a playing video.
  ASSERT_TRUE(Until([&] { return screens.held.size() == 1 && Has("PlayStarted"); }));
  EXPECT_FALSE(svc->AutoReady(kPlace)) << "not ready while it plays";
  svc->ShowAuto(kPlace, {});  // a second show while one plays
  ASSERT_TRUE(Until([&] { return Has("PlayFailed:2002"); }));
  screens.held[0].clicked();
  screens.held[0].done(false);
  screens.held[0].done(true);  // a second answer is ignored
  // The early close must also lead to a new load, or the next show would have nothing to play.
  ASSERT_TRUE(Until([&] { return Has("Closed:none") && svc->AutoReady(kPlace); }));
  Frames();
  EXPECT_FALSE(Has("Reward"));
  EXPECT_FALSE(Has("Closed:reward"));
  EXPECT_TRUE(Has("Clicked"));

  rec->events.clear();
  svc->ShowAuto(kPlace, {});
  // The first request was never removed from held, so the new one is the second entry, at index 1.
  ASSERT_TRUE(Until([&] { return screens.held.size() == 2; }));
  screens.held[1].done(true);
  ASSERT_TRUE(Until([&] { return Has("Closed:reward"); }));
  EXPECT_TRUE(Has("Reward"));
}

TEST_P(StandIn, WithoutAScreenAShowFailsAndTheServiceGoesOn) {
  Make(AdOutcome::Reward);
  // Takes back the screens that Make has just set. Without them the show ends in PlayFailed:3002,
  // a different code from the 3001 of an advert that fails to play.
  svc->SetScreens(nullptr);
  StartAndLoad();
  svc->ShowAuto(kPlace, {});
  ASSERT_TRUE(Until([&] { return Has("PlayFailed:3002"); }));
  ASSERT_TRUE(Until([&] { return svc->AutoReady(kPlace); }));
  svc->SetScreens(&screens);
  svc->ShowAuto(kPlace, {});
  ASSERT_TRUE(Until([&] { return Has("Closed:reward"); }));
}

TEST_P(StandIn, TheLocationAndTheConsentDialog) {
  for (bool eu : {false, true}) {
    SCOPED_TRACE(eu ? "in the EU" : "outside");
    rec = std::make_shared<Recorder>();
    screens.consent = nullptr;
    Make(AdOutcome::Reward, eu);
    EXPECT_EQ(svc->IsEUTraffic(), eu);
    EXPECT_EQ(svc->GetConsentLevel(), eng::ad::kConsentUnknown);
    svc->GetUserLocation(rec);
    ASSERT_TRUE(Until([&] { return !rec->events.empty(); }));
    EXPECT_EQ(rec->events[0], "Location:" + std::to_string(eu ? eng::ad::kLocationInEU : eng::ad::kLocationOutsideEU));
  }
  // Works on the service of the loop's last round, the one in the EU. The second answer must
  // replace the first, so the dialog can be asked for again after consent was given.
  for (bool given : {true, false}) {
    svc->ShowConsentDialog();
    ASSERT_TRUE(Until([&] { return static_cast<bool>(screens.consent); }));
    // Moved out and then cleared, because a moved-from std::function need not be empty. The next
    // round's wait would otherwise take the old callback for a new dialog.
    auto answer = std::move(screens.consent);
    screens.consent = nullptr;
    answer(given);
    int want = given ? eng::ad::kConsentPersonalized : eng::ad::kConsentNonPersonalized;
    ASSERT_TRUE(Until([&] { return svc->GetConsentLevel() == want; }));
  }
  EXPECT_FALSE(screens.offMain);
}

TEST_P(StandIn, TheAppKeyStaysInside) {
  Make(AdOutcome::Reward);
  StartAndLoad();
  svc->SetCustomData(kPlace, {{"placement_custom_key", "placement_custom"}});
  // The key is passed in as a user id on purpose, so that its text also travels in through the
  // extras and would show up if they were repeated unfiltered.
  svc->Load(kPlace, {{"UserId", kKey}});
  ASSERT_TRUE(Until([&] { return svc->IsReady(kPlace); }));
  svc->SetAutoLocalExtra(kPlace, {{"placement_custom_key", "placement_custom"}});
  svc->ShowAuto(kPlace, {{"Scenario", "fedcba98765432"}});
  ASSERT_TRUE(Until([&] { return Has("Closed:reward"); }));
  std::vector<std::string> texts = rec->infos;
  texts.push_back(svc->AutoStatus(kPlace));
  texts.push_back(svc->CheckStatus(kPlace));
  texts.push_back(svc->CheckValidCache(kPlace));
  // The last text is the list of cached adverts. It must not be empty, or the search for the key
  // in it would prove nothing.
  EXPECT_NE(texts.back(), "[]");
  for (const auto& t : texts) EXPECT_EQ(t.find(kKey), std::string::npos) << t;
  EXPECT_NE(rec->infos.back().find("placement_custom"), std::string::npos) << "the local extras go with the information";
}

// Without a thread the pump waits for the load's time in the main-thread
// queue; what comes meanwhile must not wait with it. (With a thread, WaitIdle
// waits for the load itself: nothing of this to test.)
class StandInWithoutThread : public StandIn {};

TEST_P(StandInWithoutThread, WorkAskedForWhileALoadTakesItsTimeIsDoneAtOnce) {
  // A load of 0.4 s is long beside the two frames below, which are 2/60 s, or about 0.033 s, of
  // scene time. That leaves room to see the location answered while the load is still under way.
  Make(AdOutcome::Reward, false, false, 0.4);
  svc->Init("a1234567890123", kKey, rec);
  svc->AddAutoLoadPlacements({kPlace});
  ASSERT_TRUE(Until([&] { return Has("InitSuccess"); }));
  svc->GetUserLocation(rec);
  Frames(2);
  EXPECT_TRUE(Has("Location:2")) << "not held back until the load is over";
  EXPECT_FALSE(Has("Loaded"));
  EXPECT_GT(eng::MainThreadQueue::Instance().pending(), 0u) << "the load keeps the frames coming";
  ASSERT_TRUE(Until([&] { return Has("Loaded"); }));
  // The location was asked for after the load began and still comes before "Loaded".
  EXPECT_EQ(rec->Main(), (std::vector<std::string>{"InitSuccess", "Location:2", "Loaded"}));
}

TEST_P(StandIn, GoingAwayWithWorkUnderWayDeliversNothingMore) {
  Make(AdOutcome::Reward);
  svc->Init("a1234567890123", kKey, rec);
  svc->AddAutoLoadPlacements({kPlace});
  svc->ShowAuto(kPlace, {});
  // Lets the service do its work and post the results, but steps no frame. The reset that follows
  // therefore happens with notifications possibly queued.
  svc->WaitIdle();
  svc.reset();  // its notifications may still wait in the queue
  for (int i = 0; i < 5; ++i) scene.Step(1.0f / 60);
  // The test still holds rec, so a late delivery would reach a living listener and be recorded
  // here.
  EXPECT_TRUE(rec->events.empty());
  // The queued entries must be used up too, not just kept silent, so nothing is left for the next
  // test.
  EXPECT_EQ(eng::MainThreadQueue::Instance().pending(), 0u);
}

TEST_P(StandIn, ManyRequestsWhileTheServiceWorks) {
  Make(AdOutcome::Reward);
  screens.hold = true;
  StartAndLoad();
  int shows = 0;
  for (int round = 0; round < 60; ++round) {
    svc->ShowAuto(kPlace, {});
    ++shows;
    (void)svc->AutoReady(kPlace);
    (void)svc->AutoStatus(kPlace);
    svc->AddAutoLoadPlacements({kPlace});
    scene.Step(1.0f / 60);  // no waiting: the worker runs alongside
    // Even rounds watch to the end and odd rounds close early: round 0 answers true, round 1
    // answers false.
    for (auto& r : screens.held) r.done(round % 2 == 0);
    screens.held.clear();
  }
  // Every show ends once: played and closed, or refused.
  auto ends = [&] {
    // Counts both kinds of ending: "Closed:" for a video that played and "PlayFailed:" for a show
    // refused, for instance because the one before was still playing.
    int n = 0;
    for (const auto& e : rec->events) n += e.rfind("Closed:", 0) == 0 || e.rfind("PlayFailed:", 0) == 0;
    return n;
  };
  ASSERT_TRUE(Until([&] {
    // The condition also answers videos that start late. Nobody else would, and their shows would
    // never end.
    for (auto& r : screens.held) r.done(true);
    screens.held.clear();
    return ends() == shows;
  })) << ends() << " of " << shows;
  EXPECT_FALSE(rec->offMain);
}

// The game's own service lives to the end of the program. Its thread, still
// working when the program exits, must stop before the main-thread queue it
// posts to is destroyed. The child: a service kept busy, then exit.
std::shared_ptr<eng::StandInAdService>* keptToTheEnd = nullptr;

TEST(StandInAtExit, DISABLED_Child) {
  // Allocated and never deleted, so no destructor of this pointer stops the service; it is still
  // there when the program's static objects are destroyed.
  keptToTheEnd = new std::shared_ptr<eng::StandInAdService>(eng::StandInAdService::Create({}));
  (*keptToTheEnd)->SetAutoListener(std::make_shared<Recorder>());
  (*keptToTheEnd)->Init("a1234567890123", kKey, nullptr);
  // Twenty thousand different placements leave the worker with plenty to do when exit is called.
  for (int i = 0; i < 20000; ++i) (*keptToTheEnd)->AddAutoLoadPlacements({std::to_string(i)});
  // The test program's temporary folder, which its own end would remove.
  if (const char* store = std::getenv("ARROWCUBES_STORE")) {
    // The error_code form reports a failure instead of throwing, so a folder that cannot be
    // removed does not change how the child ends.
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(store).parent_path(), ec);
  }
  // std::exit runs the destructors of static objects, the main-thread queue among them, which is
  // the moment under test. It also skips the rest of the test program.
  std::exit(0);
}

TEST(StandInAtExit, AServiceStillWorkingWhenTheProgramEndsStopsBeforeTheQueueGoes) {
#if defined(__EMSCRIPTEN__) || !ARROWCUBES_AD_THREADS
  GTEST_SKIP() << "no processes or threads in this build";
#else
  // The child is this same program, found through Linux's /proc link, so it needs no path from the
  // build.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string cmd = "'" + self + "' --gtest_also_run_disabled_tests "
                          "--gtest_filter=StandInAtExit.DISABLED_Child >/dev/null 2>&1";
  // Whether the worker touches the queue at the critical moment depends on timing, so one good run
  // says little.
  for (int run = 0; run < 3; ++run) {
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "run " << run << ": ended by a signal";
    // The shell between the two programs can report a child killed by a signal as an ordinary
    // exit, for example 139 for signal 11. The status must therefore be 0 as well.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Work, StandIn, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "own_thread" : "main_thread_queue"; });
// Instantiated for false alone. The derived class has its own tests and does not run those of
// StandIn a second time.
INSTANTIATE_TEST_SUITE_P(Work, StandInWithoutThread, ::testing::Values(false),
                         [](const auto&) { return "main_thread_queue"; });

}  // namespace
