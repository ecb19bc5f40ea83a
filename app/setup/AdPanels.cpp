#include "app/setup/AdPanels.h"

#include <cmath>

#include "ads/AdData.h"
#include "ads/AdTest.h"
#include "ads/AdUpdata.h"
#include "app/setup/PlaySession.h"
#include "app/setup/UiParts.h"
#include "engine/MainThreadQueue.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "services/Texts.h"

namespace setup {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

// --- the stand-in's screens ---

AdScreensPanel::AdScreensPanel(const AdScreensPanel& o)
    : ComponentT(o), videoSeconds(o.videoSeconds), videoPanel(o.videoPanel), consentPanel(o.consentPanel),
      countdown(o.countdown) {}

AdScreensPanel::~AdScreensPanel() { Withdraw(); }

void AdScreensPanel::Start() {
  auto svc = std::dynamic_pointer_cast<eng::StandInAdService>(AdData::GetInstance()->serviceHandle());
  if (!svc) return;
  svc->SetScreens(this);
  offeredTo_ = svc;
}

void AdScreensPanel::OnDestroy() { Withdraw(); }

void AdScreensPanel::Withdraw() {
  // A video still on screen when the scene goes ends as closed, without reward.
  if (playing_) Finish(false);
  if (consentDone_) AnswerConsent(false);
  if (auto svc = offeredTo_.lock())
    if (svc->screens() == this) svc->SetScreens(nullptr);
  offeredTo_.reset();
}

void AdScreensPanel::Suspend(bool on) {
  GameData* state = GameData::GetInstance();
  if (on) {
    if (suspends_++ == 0) suspendBefore_ = state->gamesuspend;
    state->gamesuspend = true;
  } else if (suspends_ > 0 && --suspends_ == 0) {
    state->gamesuspend = suspendBefore_;
  }
}

void AdScreensPanel::PlayVideo(eng::AdVideoRequest request) {
  if (playing_) {
    if (request.done) request.done(false);
    return;
  }
  request_ = std::move(request);
  playing_ = true;
  closeNow_ = request_.closeAtOnce;
  remaining_ = videoSeconds;
  shown_ = 0;
  if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
  if (videoPanel) videoPanel->SetActive(true);
  Suspend(true);
}

void AdScreensPanel::Update(float dt) {
  if (!playing_) return;
  if (closeNow_) return Finish(false);
  remaining_ -= dt;
  shown_ += dt;
  if (remaining_ <= 1e-4f) return Finish(true);
  if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(remaining_ - 1e-4f)));
}

void AdScreensPanel::CloseVideo() {
  if (playing_) Finish(false);
}

void AdScreensPanel::ClickVideo() {
  if (playing_ && request_.clicked) request_.clicked();
}

void AdScreensPanel::Finish(bool completed) {
  playing_ = false;
  closeNow_ = false;
  remaining_ = 0;
  lastSeconds_ = shown_;
  if (videoPanel) videoPanel->SetActive(false);
  Suspend(false);
  auto done = std::move(request_.done);
  request_ = {};
  if (done) done(completed);
}

void AdScreensPanel::AskConsent(std::function<void(bool given)> done) {
  if (consentDone_) {  // one dialog at a time; a second question gets no as answer
    if (done) done(false);
    return;
  }
  consentDone_ = std::move(done);
  if (consentPanel) consentPanel->SetActive(true);
  Suspend(true);
}

void AdScreensPanel::AnswerConsent(bool given) {
  if (!consentDone_) return;
  auto done = std::move(consentDone_);
  consentDone_ = nullptr;
  if (consentPanel) consentPanel->SetActive(false);
  Suspend(false);
  done(given);
}

// --- building the panels ---

namespace {

eng::RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec3 pos, Vec2 size) {
  return ui::Place(o, anchorMin, anchorMax, {0.5f, 0.5f}, pos, size);
}

using ui::Label;

GameObject* Button(eng::Scene& s, GameObject* parent, const char* name, const std::string& text, Vec3 pos,
                   Vec2 size, std::function<void()> onClick) {
  return ui::Button(s, parent, name, text, pos,
                    {size, {0.98f, 0.80f, 0.26f, 1}, 24, {0.15f, 0.12f, 0.10f, 1}, size.y * 0.4f},
                    std::move(onClick));
}

// A full-screen panel that takes every hit, with a box in its middle.
GameObject* Panel(eng::Scene& s, GameObject* canvas, const char* name, const std::string& title, Vec2 box,
                  float dim) {
  GameObject* panel = s.CreateObject(name, canvas);
  Place(panel, {0, 0}, {1, 1}, {}, {0, 0});
  panel->AddComponent<eng::UIImage>()->color = {0, 0, 0, dim};
  GameObject* b = s.CreateObject("Box", panel);
  Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, box);
  auto* img = b->AddComponent<eng::UIImage>();
  img->color = {0.17f, 0.19f, 0.27f, 0.96f};
  img->cornerRadius = 36;
  GameObject* t = Label(s, b, "Title", title, 64);
  auto* rt = t->GetComponent<eng::RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 120};
  t->SetLocalPosition({0, -80, 0});
  return b;
}

void RegisterMessageTemplate() {
  auto& res = eng::Resources::Instance();
  if (res.HasTemplate("Prefabs/ui/adoutmes")) return;
  auto mes = std::make_unique<GameObject>("adoutmes");
  auto* rt = mes->AddComponent<eng::RectTransform>();
  rt->sizeDelta = {420, 90};
  auto* img = mes->AddComponent<eng::UIImage>();
  img->color = {0.10f, 0.10f, 0.12f, 0.85f};
  img->cornerRadius = 18;
  img->raycastTarget = false;
  auto text = std::make_unique<GameObject>("Text");
  auto* trt = text->AddComponent<eng::RectTransform>();
  trt->anchorMin = {0, 0};
  trt->anchorMax = {1, 1};
  trt->sizeDelta = {0, 0};
  auto* t = text->AddComponent<eng::UIText>();
  t->fontSize = 32;
  t->color = {1, 1, 1, 1};
  t->raycastTarget = false;
  mes->AdoptChild(std::move(text));
  res.AddTemplate("Prefabs/ui/adoutmes", std::move(mes));
}

}  // namespace

void BuildAdPanels(eng::Scene& s, GameObject* canvas, GameObject* debugBox, float uiScale) {
  RegisterMessageTemplate();
  const Vec3 scale{uiScale, uiScale, uiScale};

  s.CreateObject("AdUpdata")->AddComponent<AdUpdata>();

  // The stand-in network's video: the whole screen, a countdown, a close control.
  GameObject* screensObj = s.CreateObject("AdScreens");
  auto* screens = screensObj->AddComponent<AdScreensPanel>();
  eng::Ref<AdScreensPanel> ref(screens);

  // The backdrop covers the whole screen; what is on it is scaled as the rest of the interface.
  GameObject* video = s.CreateObject("AdVideo", canvas);
  Place(video, {0, 0}, {1, 1}, {}, {0, 0});
  video->AddComponent<eng::UIImage>()->color = {0.02f, 0.02f, 0.04f, 0.97f};
  // The picture itself: a tap on it is the viewer's click on the advert.
  GameObject* picture = s.CreateObject("Video", video);
  Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900, 1500});
  picture->AddComponent<eng::UIImage>()->color = {0.22f, 0.36f, 0.62f, 1};
  picture->AddComponent<eng::UIButton>()->onClick = [ref] {
    if (ref) ref->ClickVideo();
  };
  Label(s, picture, "Title", texts::Get("ad.title"), 96);
  GameObject* count = s.CreateObject("Countdown", picture);
  Place(count, {0, 1}, {0, 1}, {100, -80, 0}, {140, 110});
  auto* countText = count->AddComponent<eng::UIText>();
  countText->text = "5";
  countText->fontSize = 72;
  countText->color = {1, 1, 1, 1};
  countText->raycastTarget = false;
  GameObject* close = Button(s, picture, "close", texts::Get("common.close"), {0, 0, 0}, {180, 100}, [ref] {
    if (ref) ref->CloseVideo();
  });
  {
    auto* rt = close->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    close->SetLocalPosition({-120, -80, 0});
  }
  picture->SetLocalScale(scale);
  video->SetActive(false);

  // The consent dialog.
  GameObject* consentBox = Panel(s, canvas, "AdConsent", texts::Get("ad.consentTitle"), {860, 520}, 0.6f);
  Label(s, consentBox, "Message", texts::Get("ad.consentQuestion"), 40);
  Button(s, consentBox, "agree", texts::Get("ad.agree"), {-200, -170, 0}, {320, 110}, [ref] {
    if (ref) ref->AnswerConsent(true);
  });
  Button(s, consentBox, "disagree", texts::Get("ad.disagree"), {200, -170, 0}, {320, 110}, [ref] {
    if (ref) ref->AnswerConsent(false);
  });
  GameObject* consent = consentBox->parent();
  consentBox->SetLocalScale(scale);
  consent->SetActive(false);

  screens->videoPanel = video;
  screens->consentPanel = consent;
  screens->countdown = countText;

  // The test panel.
  GameObject* testBox = Panel(s, canvas, "AdTestPanel", texts::Get("adtest.title"), {900, 1100}, 0.55f);
  GameObject* testPanel = testBox->parent();
  auto* adtest = testPanel->AddComponent<AdTest>();
  eng::Ref<AdTest> testRef(adtest);
  adtest->outputgo = testBox;
  auto* updata = s.FindObjectOfType<AdUpdata>(true);
  eng::Ref<AdUpdata> upRef(updata);
  struct Control {
    const char* name;
    const std::string& text;
    std::function<void()> run;
  };
  const Control controls[] = {
      {"Adtest", texts::Get("adtest.watch"), [testRef] { if (testRef) testRef->Adtest(); }},
      {"showAutoAd", texts::Get("adtest.showAuto"), [upRef] { if (upRef) upRef->showAutoAd(); }},
      {"autoReady", texts::Get("adtest.autoReady"), [upRef] { if (upRef) upRef->autoReadyForPlacementID(); }},
      {"removeAuto", texts::Get("adtest.removeAuto"), [upRef] { if (upRef) upRef->removeAutoLoadAdPlacementID(); }},
      {"loadVideo", texts::Get("adtest.loadVideo"), [upRef] { if (upRef) upRef->loadVideo(); }},
      {"isReady", texts::Get("adtest.isReady"), [upRef] { if (upRef) upRef->isReady(); }},
      {"ShowText", texts::Get("adtest.message"), [testRef] { if (testRef) testRef->ShowText(texts::Get("adtest.callbackOk")); }},
      {"closetest", texts::Get("common.close"), [testPanel = eng::ObjRef(testPanel)] { if (testPanel) testPanel->SetActive(false); }},
  };
  for (int i = 0; i < 8; ++i) {
    float x = i % 2 ? 200.0f : -200.0f;
    float y = 250.0f - 150.0f * static_cast<float>(i / 2);
    Button(s, testBox, controls[i].name, controls[i].text, {x, y, 0}, {340, 110}, controls[i].run);
  }
  testBox->SetLocalScale(scale);
  testPanel->SetActive(false);

  if (debugBox)
    Button(s, debugBox, "adtest", texts::Get("ad.title"), {300, -180, 0}, {160, 100},
           [testPanel = eng::ObjRef(testPanel)] {
             if (testPanel) testPanel->SetActive(true);
           });
}

void StepWithAds(PlaySession& session) {
  if (auto svc = std::dynamic_pointer_cast<eng::StandInAdService>(AdData::GetInstance()->serviceHandle()))
    svc->WaitIdle();
  session.Step();
}

VideoRun RunVideoRequest(PlaySession& session, float maxSeconds) {
  VideoRun run;
  eng::Scene& scene = session.scene();
  auto* screens = scene.FindObjectOfType<AdScreensPanel>(true);
  auto rewards = std::make_shared<int>(0);
  auto svc = std::dynamic_pointer_cast<eng::StandInAdService>(AdData::GetInstance()->serviceHandle());
  // As a player would, wait a moment for the scene's registration (0.1 s after
  // the start) and its load; a network that never fills is asked all the same.
  const double readyBy = scene.time() + 1.0;
  while (svc && !svc->AutoReady(AdData::mPlacementId_rewardvideo_all) && scene.time() < readyBy)
    StepWithAds(session);
  if (svc) svc->WaitIdle();
  AdData::GetInstance()->showVideo([rewards] { ++*rewards; });
  const double end = scene.time() + maxSeconds;
  for (;;) {
    StepWithAds(session);
    if (svc) svc->WaitIdle();
    bool onScreen = screens && screens->playing();
    if (!onScreen && eng::MainThreadQueue::Instance().pending() == 0) {
      run.finished = true;
      break;
    }
    if (scene.time() >= end) break;
  }
  run.rewards = *rewards;
  if (screens) run.secondsOnScreen = screens->lastSeconds();
  return run;
}

}  // namespace setup
