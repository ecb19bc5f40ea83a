// The game's side of the rewarded videos against a service that answers at
// once and writes down what it was asked: start-up, the registration and its
// one listener, requests and the rewards that run their action.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdData.h"
#include "ads/AdUpdata.h"
#include "ads/FakeAdService.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/FreshLaunch.h"

namespace {

constexpr const char* kAppId = "a1234567890123";
constexpr const char* kAppKey = "00112233445566778899aabbccddeeff";
constexpr const char* kPlacement = "0123456789abcd";
constexpr const char* kScenario = "fedcba98765432";

// Check comes last, since it judges the fields as they stand; a test that changes one has to call
// it again, as the malformed-values test does.
AdSettings GoodSettings() {
  AdSettings s;
  s.appId = kAppId;
  s.appKey = kAppKey;
  s.placementId = kPlacement;
  s.scenarioId = kScenario;
  s.Check();
  return s;
}

// Gives lines.size() for a line that is not there, so a caller can tell absence by comparing with
// the size.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

class AdDataTest : public ::testing::Test {
 protected:
  // AdData is one object shared by the tests, so what an earlier one left is reset before the
  // settings and the fake go in.
  void SetUp() override {
    testlevels::FreshLaunch();
    ads()->Reset();
    ads()->SetSettings(GoodSettings());
    ads()->SetService(fake);
  }
  // googletest calls this before the fixture's members are destroyed, so AdData is reset while the
  // scene and the fake still exist.
  void TearDown() override { ads()->Reset(); }

  static AdData* ads() { return AdData::GetInstance(); }
  // The play scene's part: AdUpdata on an object, started, its registration made.
  AdUpdata* StartAdUpdata() {
    auto* up = scene.CreateObject("AdUpdata")->AddComponent<AdUpdata>();
    scene.Step(0.01f);
    // The component starts in the step before, at 0.01 s, and its registration is due 0.1 s later,
    // at 0.11 s; this step takes the scene to 0.12 s.
    scene.Step(0.11f);
    return up;
  }
  // Goes through the listener that the registration hands to the service, so a test must have let
  // that registration happen first.
  void Reward() { fake->autoListener->RewardGranted(kPlacement, {}); }
  std::vector<std::string> Log() { return eng::Log::Lines(); }

  std::shared_ptr<FakeAdService> fake = std::make_shared<FakeAdService>();
  eng::Scene scene;
};

// Both passes compare the whole log and the whole call list, so an added, missing or reordered
// step fails. The expected lists differ only in the line for the EU answer.
TEST_F(AdDataTest, StartUpLogsEachStepAndStartsTheServiceWithTheAccountValues) {
  struct Row {
    bool eu;
    const char* euLine;
  };
  for (Row row : {Row{false, "False"}, Row{true, "True"}}) {
    SCOPED_TRACE(row.euLine);
    eng::Log::Clear();
    fake->calls.clear();
    fake->eu = row.eu;
    scene.SetScreenSize(720, 1280);
    ads()->initSDK();
    std::vector<std::string> want = {std::string("Developer Version of the runtime: ") + ARROWCUBES_VERSION,
                                     "Developer init sdk", " Developer Screen size : {720, 1280}",
                                     "Developer DataConsent: 2", row.euLine};
    EXPECT_EQ(Log(), want);
    std::vector<std::string> calls = {"GetConsentLevel", "IsEUTraffic", "GetUserLocation", "SetDownloadListener",
                                      std::string("Init ") + kAppId};
    EXPECT_EQ(fake->calls, calls);
    EXPECT_EQ(fake->initKey, kAppKey);
    // A failed ASSERT ends the test here, before the code after the loop could call through a null
    // callback.
    ASSERT_TRUE(fake->init && fake->location && fake->download);
  }
  fake->init->OnInitSuccess();
  fake->init->OnInitFail("network down");
  EXPECT_TRUE(eng::Log::Contains("Developer init sdk success"));
  EXPECT_TRUE(eng::Log::Contains("network down"));
  EXPECT_FALSE(eng::Log::Contains(kAppKey)) << "the app key never reaches the log";
}

// Runs start-up and then answers the location request by hand. Of the five pairs only an EU
// location with unknown consent may open the dialog.
TEST_F(AdDataTest, TheConsentDialogOpensOnlyInTheEUWhileConsentIsNotGiven) {
  struct Row {
    int location;
    int consent;
    bool dialog;
  };
  const Row rows[] = {{eng::ad::kLocationInEU, eng::ad::kConsentUnknown, true},
                      {eng::ad::kLocationInEU, eng::ad::kConsentPersonalized, false},
                      {eng::ad::kLocationInEU, eng::ad::kConsentNonPersonalized, false},
                      {eng::ad::kLocationOutsideEU, eng::ad::kConsentUnknown, false},
                      {eng::ad::kLocationUnknown, eng::ad::kConsentUnknown, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.location) + "/" + std::to_string(row.consent));
    fake->calls.clear();
    eng::Log::Clear();
    ads()->initSDK();
    // Set after initSDK and before the location answer, so this row's consent is the one in force
    // when the location arrives.
    fake->consent = row.consent;
    fake->location->OnLocation(row.location);
    EXPECT_EQ(fake->Count("ShowConsentDialog"), row.dialog ? 1 : 0);
    EXPECT_TRUE(eng::Log::Contains("Developer location: " + std::to_string(row.location)));
  }
}

TEST_F(AdDataTest, MalformedAccountValuesLeaveTheServiceUnstartedAndRequestsGoNowhere) {
  AdSettings bad = GoodSettings();
  bad.appKey = "not a key";
  bad.Check();
  ASSERT_FALSE(bad.valid);
  ads()->SetSettings(bad);
  ads()->initSDK();
  EXPECT_EQ(fake->Count(std::string("Init ") + kAppId), 0);
  EXPECT_TRUE(eng::Log::Contains("rewarded videos are unavailable"));
  // The game goes on: a request is stored and asked for, the service answers as it can.
  StartAdUpdata();
  bool ran = false;
  ads()->showVideo([&] { ran = true; });
  EXPECT_EQ(fake->Count(std::string("ShowAuto ") + kPlacement), 1);
  // Asking for a video is not enough to run the action; it waits for a reward, and none is granted
  // here.
  EXPECT_FALSE(ran);
}

// The delay runs from the component's start at 0.05 s, so the registration is due at 0.15 s. Steps
// of 0.09 and 0.02 s bring the clock to 0.14 and then 0.16 s, one on either side.
TEST_F(AdDataTest, TheRegistrationComesATenthOfASecondAfterAdUpdataStartsAndSetsTheListenerOnce) {
  auto* up = scene.CreateObject("AdUpdata")->AddComponent<AdUpdata>();
  scene.Step(0.05f);
  EXPECT_EQ(ads()->adsp.get(), up) << "registered in its start";
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 0);
  // It started at 0.05 s of game time.
  scene.Step(0.09f);
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 0);
  scene.Step(0.02f);
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 1);
  EXPECT_EQ(fake->Count("SetAutoListener"), 1);
  // Holds just when the line is the last one: an absent line would give the size plus one.
  EXPECT_EQ(IndexOf(Log(), std::string("Developer init video....placementId:") + kPlacement) + 1, Log().size());
  auto listener = fake->autoListener;

  // Again and again: through the registration, a request while not ready, and a reward.
  ads()->addAutoLoadAdPlacementID();
  ads()->showVideo([] {});
  Reward();
  up->loadVideo();
  // Four in all: the delayed one, the direct call, the request while no video is ready, and the
  // reward. loadVideo adds none.
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 4);
  EXPECT_EQ(fake->Count("SetAutoListener"), 1);
  EXPECT_EQ(fake->autoListener, listener);
  EXPECT_EQ(AdUpdata::callbackListener, listener);
  std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("Developer init video....placementId:") + kPlacement), 1);
}

// No AdUpdata exists in this test, so a request has no component to register through; with no
// video ready either, it goes no further than storing the action.
TEST_F(AdDataTest, ARequestBeforeAdUpdataStartedStoresTheActionAndShowsNothing) {
  bool ran = false;
  ads()->showVideo([&] { ran = true; });
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 0);
  EXPECT_EQ(fake->Count(std::string("ShowAuto ") + kPlacement), 0);
  EXPECT_FALSE(eng::Log::Contains("Developer show video...."));
  ASSERT_TRUE(ads()->action) << "the action is kept";

  // Once a video is ready the registration is not needed: it is shown.
  fake->ready = true;
  ads()->showVideo([&] { ran = true; });
  EXPECT_EQ(fake->Count(std::string("ShowAuto ") + kPlacement), 1);
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 0);
  EXPECT_FALSE(ran);
}

// The exact lists fix the order: readiness is asked first, the registration follows only when the
// answer is no, and the show request comes either way.
TEST_F(AdDataTest, ARequestWhileNotReadyRegistersAgainAndStillAsksForTheVideo) {
  StartAdUpdata();
  fake->calls.clear();
  eng::Log::Clear();
  ads()->showVideo([] {});
  std::vector<std::string> calls = {std::string("AutoReady ") + kPlacement, std::string("AddAutoLoad ") + kPlacement,
                                    std::string("ShowAuto ") + kPlacement};
  EXPECT_EQ(fake->calls, calls);
  EXPECT_EQ(fake->lastShowExtras, (eng::AdExtras{{"Scenario", kScenario}}));
  EXPECT_EQ(Log().back(), "Developer show video....");

  fake->calls.clear();
  fake->ready = true;
  ads()->showVideo([] {});
  calls = {std::string("AutoReady ") + kPlacement, std::string("ShowAuto ") + kPlacement};
  EXPECT_EQ(fake->calls, calls) << "a ready video is shown without a registration";
}

// The second request overwrites the first action, which then never runs. Running an action does
// not clear it, so a repeated reward runs it again.
TEST_F(AdDataTest, EachGrantedRewardRunsTheLatestRequestsActionOnce) {
  StartAdUpdata();
  std::vector<std::string> ran;
  ads()->showVideo([&] { ran.push_back("first"); });
  ads()->showVideo([&] { ran.push_back("second"); });
  // Drops the calls made by both requests, leaving those the reward causes.
  fake->calls.clear();
  Reward();
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
  EXPECT_EQ(fake->calls, (std::vector<std::string>{std::string("AddAutoLoad ") + kPlacement}))
      << "registered again after the reward";
  // A second reward without a new request: the stored action again.
  Reward();
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "second"}));
  // The action first, then the lines.
  std::vector<std::string> log = Log();
  size_t success = IndexOf(log, "回调成功");
  ASSERT_LT(success, log.size());
  EXPECT_LT(success, IndexOf(log, std::string("Developer reward granted: ") + kPlacement + ", info: {}"));
}

TEST_F(AdDataTest, OnlyTheRewardNotificationGrants) {
  StartAdUpdata();
  int ran = 0;
  ads()->showVideo([&] { ++ran; });
  auto* l = fake->autoListener.get();
  ASSERT_TRUE(l);
  eng::AdInfo info{{{"network", "n1"}}};
  l->AgainRewardGranted(kPlacement, info);
  // Even a close that reports a reward is only logged; it does not run the action.
  l->Closed(kPlacement, true, info);
  l->Closed(kPlacement, false, info);
  l->PlayEnded(kPlacement, info);
  l->AgainPlayEnded(kPlacement, info);
  l->PlayFailed(kPlacement, "3001", "broken");
  l->LoadFailed(kPlacement, "4001", "no fill");
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(eng::Log::Contains("回调成功"));
  EXPECT_TRUE(eng::Log::Contains("isReward: True"));
  EXPECT_TRUE(eng::Log::Contains("isReward: False"));
  EXPECT_TRUE(eng::Log::Contains("code: 3001, msg: broken"));
  EXPECT_TRUE(eng::Log::Contains("{\"network\":\"n1\"}"));
  // rfind with position 0 can match only at the start, so this is a prefix test on each line.
  for (const auto& line : Log()) EXPECT_EQ(line.rfind("Developer ", 0), 0u) << line;
  // Shows that the action was in place all along, so the zero above came from the callbacks and
  // not from a missing action.
  l->RewardGranted(kPlacement, info);
  EXPECT_EQ(ran, 1);
}

// The outer action replaces the stored one while it is itself running. The first reward gives
// outer 1 and inner 0; the second runs the replacement, giving 1 and 1.
TEST_F(AdDataTest, AnActionThatAsksForANewVideoRunsOnceAndLeavesTheNewOneStored) {
  StartAdUpdata();
  int outer = 0, inner = 0;
  ads()->showVideo([&] {
    ++outer;
    ads()->showVideo([&] { ++inner; });
  });
  Reward();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  Reward();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
}

TEST_F(AdDataTest, TheTestOperationsAskTheServiceAndLogItsAnswers) {
  AdUpdata* up = StartAdUpdata();
  // What the registration in StartAdUpdata recorded has to go, since the lists below are exact.
  fake->calls.clear();
  eng::Log::Clear();
  up->loadVideo();
  EXPECT_EQ(fake->lastLoadExtras, (eng::AdExtras{{"UserId", kAppKey}}));
  up->isReady();
  up->autoReadyForPlacementID();
  up->removeAutoLoadAdPlacementID();
  // Changed between the two auto-ready checks, so the first logs False and the second True.
  fake->ready = true;
  up->autoReadyForPlacementID();
  up->showAutoAd();
  // SetAutoLocalExtra and EntryAutoScenario come before each AutoReady here, while showVideo asks
  // AutoReady without them, as the lists of its own test show.
  std::vector<std::string> calls = {std::string("SetCustomData ") + kPlacement,
                                    std::string("Load ") + kPlacement,
                                    std::string("EntryScenario ") + kPlacement + " 123",
                                    std::string("IsReady ") + kPlacement,
                                    std::string("SetAutoLocalExtra ") + kPlacement,
                                    std::string("EntryAutoScenario ") + kPlacement + " " + kScenario,
                                    std::string("AutoReady ") + kPlacement,
                                    std::string("RemoveAutoLoad ") + kPlacement,
                                    std::string("SetAutoLocalExtra ") + kPlacement,
                                    std::string("EntryAutoScenario ") + kPlacement + " " + kScenario,
                                    std::string("AutoReady ") + kPlacement,
                                    std::string("ShowAuto ") + kPlacement};
  EXPECT_EQ(fake->calls, calls);
  std::vector<std::string> log = {"Developer isReady ?....",
                                  "Developer isReady video....False",
                                  std::string("status of ") + kPlacement,
                                  std::string("cache of ") + kPlacement,
                                  "Developer isReady auto ....False",
                                  std::string("auto status of ") + kPlacement,
                                  "Developer isReady auto ....True",
                                  std::string("auto status of ") + kPlacement};
  EXPECT_EQ(Log(), log);
  EXPECT_FALSE(ads()->action) << "showAutoAd stores no action";
}

TEST_F(AdDataTest, TheComponentsReadAsGoneWithTheirScene) {
  {
    // The inner scope destroys this scene at its closing brace while AdData lives on. adsp must
    // then read as false rather than dangle, and a request takes the same path as before any
    // AdUpdata started.
    eng::Scene other;
    other.CreateObject("AdUpdata")->AddComponent<AdUpdata>();
    other.Step(0.01f);
    EXPECT_TRUE(ads()->adsp);
  }
  EXPECT_FALSE(ads()->adsp);
  ads()->showVideo([] {});
  EXPECT_EQ(fake->Count(std::string("AddAutoLoad ") + kPlacement), 0) << "no registration through a dead component";
}

}  // namespace
