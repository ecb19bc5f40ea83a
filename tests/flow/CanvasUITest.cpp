// The canvas: the screen fit, the settings switches, the panels and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "board/SlidingCal.h"
#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/CanvasUI.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "flow/adclose.h"
#include "services/AudioManager.h"
#include "support/LevelText.h"
#include "support/MenuFixture.h"

namespace {

// Checks how CanvasUI fits its children to the screen, and how panels, switches, the back key and
// board presses work together in the play scene. The ScreenFit tests build a small canvas with
// FitScene; the Canvas tests call Start with a level, press controls by name and read the outcome
// from shared singletons such as GameData and the audio log. That state outlives a single press,
// so the sound counts are taken from a cleared log or against an earlier count. In the fit table
// each scale is the smaller of width / 1000 and height / 2000: 720 x 1280 gives min(0.72, 0.64) =
// 0.64.
struct FitRow {
  int w, h;
  float scale;
};
const FitRow kFits[] = {
    {720, 1280, 0.64f}, {1080, 1920, 0.96f}, {1440, 3200, 1.44f},
    {1000, 1000, 0.5f}, {1920, 1080, 0.54f}, {1080, 2340, 1.08f},
};

// A canvas of its own: a bottom-centre child at height 100, a child in the middle, a stretched panel.
struct FitScene {
  eng::Scene scene;
  eng::GameObject *bottom, *middle, *panel;
  CanvasUI* ui;
  FitScene(int w, int h) {
    scene.SetScreenSize(w, h);
    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    ui = canvas->AddComponent<CanvasUI>();
    auto child = [&](const char* name, eng::Vec2 min, eng::Vec2 max, eng::Vec3 pos) {
      eng::GameObject* o = scene.CreateObject(name, canvas);
      auto* rt = o->AddComponent<eng::RectTransform>();
      rt->anchorMin = min;
      rt->anchorMax = max;
      // Equal anchors pin the child to a point, so it needs a size of its own; the stretched panel
      // gets its size from the anchors and adds nothing.
      rt->sizeDelta = min == max ? eng::Vec2{200, 100} : eng::Vec2{0, 0};
      o->SetLocalPosition(pos);
      return o;
    };
    bottom = child("bottom", {0.5f, 0}, {0.5f, 0}, {30, 100, 0});
    middle = child("middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100, 0});
    panel = child("panel", {0, 0}, {1, 1}, {});
    // Nothing here calls ChangeScale: this step is what lets the component make its first fit, so
    // the children must exist before it.
    scene.Step(1.0f / 60);
  }
};

// The stretched panel is the subtle case: its local scale is the fit scale, yet its rectangle must
// still equal the screen, so its own size has to grow by the inverse. At 0.64 on a 720 wide screen
// that is 1125 units.
TEST(ScreenFit, ScalesEveryChildAndMovesOnlyTheBottomCentreOnes) {
  for (const FitRow& r : kFits) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    FitScene f(r.w, r.h);
    EXPECT_NEAR(f.ui->fitScale(), r.scale, 1e-5f);
    for (eng::GameObject* o : {f.bottom, f.middle, f.panel}) EXPECT_NEAR(o->localScale().x, r.scale, 1e-5f);
    EXPECT_NEAR(f.bottom->position().y, 100 * r.scale, 1e-3f);
    EXPECT_NEAR(f.bottom->position().x, 30, 1e-4f) << "only the height moves";
    EXPECT_NEAR(f.middle->position().y, 100, 1e-4f);
    eng::Rect screen{0, 0, static_cast<float>(r.w), static_cast<float>(r.h)};
    eng::Rect got = eng::ScreenRect(*f.panel);
    EXPECT_NEAR(got.x, 0, 0.01f);
    EXPECT_NEAR(got.y, 0, 0.01f);
    EXPECT_NEAR(got.w, screen.w, 0.01f);
    EXPECT_NEAR(got.h, screen.h, 0.01f);
  }
}

// The bottom child was authored at height 100. Fitting from that gives 64 at scale 0.64 however
// often it runs, while fitting from the last result would give about 41 the second time. After the
// resize the same 100 gives 144 at 1.44.
TEST(ScreenFit, AgainAfterAResizePlacesFromTheSceneNotFromTheLastFit) {
  FitScene f(720, 1280);
  f.ui->ChangeScale();
  EXPECT_NEAR(f.bottom->position().y, 64, 1e-3f) << "a second fit does not move it again";
  f.scene.SetScreenSize(1440, 3200);
  f.ui->ChangeScale();
  EXPECT_NEAR(f.ui->fitScale(), 1.44f, 1e-5f);
  EXPECT_NEAR(f.bottom->position().y, 144, 1e-3f);
  EXPECT_NEAR(eng::ScreenRect(*f.panel).h, 3200, 0.01f);
}

// A 0 x 0 screen would work out to scale 0 and collapse the children, so the fit made for 720 x
// 1280 has to stay in force.
TEST(ScreenFit, AnEmptyScreenKeepsTheScale) {
  FitScene f(720, 1280);
  f.scene.SetScreenSize(0, 0);
  f.ui->ChangeScale();
  EXPECT_NEAR(f.bottom->localScale().x, 0.64f, 1e-5f);
}

class Canvas : public MenuFixture {
 protected:
  // One cube of type 3 in the centre of a 3 x 3 board; the tap tests look for this 3 in
  // maptype[1][1].
  const std::string kLevel = testlevels::Level(3, 3, {{1, 1, "3"}});
  void SetUp() override {
    MenuFixture::SetUp();
    GameData::GetInstance()->nowchooselevel = 1;
  }
  // Counts since the log was last cleared, not since the test began, so callers clear it or
  // subtract an earlier count.
  int Touches() { return eng::AudioLog::Instance().CountPlays("touch"); }
  // Dereferences the search result directly, so it may be called only once Start has put the scene
  // up.
  AudioManager& audio() { return *scene().FindObjectOfType<AudioManager>(true); }
};

// Start runs again for each shape, so the panels are measured after a fresh fit and not after a
// resize. The wide and the square rows matter most, since there the height decides the scale and a
// panel that was merely scaled would leave the sides bare.
TEST_F(Canvas, FullScreenPanelsCoverTheScreenOnEveryShape) {
  for (const FitRow& r : kFits) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    Start(kLevel, r.w, r.h);
    for (const char* name : {"GameMode", "ChooseLevel", "SettingUI", "NextNode", "GameOver"}) {
      eng::GameObject* panel = Find(name);
      ASSERT_NE(panel, nullptr) << name;
      eng::Rect got = eng::ScreenRect(*panel);
      EXPECT_NEAR(got.x, 0, 0.5f) << name;
      EXPECT_NEAR(got.y, 0, 0.5f) << name;
      EXPECT_NEAR(got.w, static_cast<float>(r.w), 0.5f) << name;
      EXPECT_NEAR(got.h, static_cast<float>(r.h), 0.5f) << name;
    }
    // The play screen's controls sit on the screen, inside it.
    for (const char* name : {"menuBtn", "replayBtn", "settingopen"}) {
      eng::Rect b = eng::ScreenRect(*Find(name));
      EXPECT_GE(b.x, 0) << name;
      EXPECT_GE(b.y, 0) << name;
      EXPECT_LE(b.x + b.w, static_cast<float>(r.w)) << name;
    }
  }
}

TEST_F(Canvas, EveryControlIsAFingerWide) {
  // 1080 x 1920 is a phone of three pixels to the point: 44 points are 132 pixels.
  Start(kLevel, 1080, 1920);
  // Progress 10 puts the video lock on chapter 2, so that lock's button is among those measured.
  PlayerData::GetInstance()->SetLevelInfo(10, 1);
  Click("menuBtn");
  Click("mode1");
  // Visiting the level page and coming back fills both lists with their item buttons before the
  // measuring starts.
  chooser().ChooseChapter(1);
  chooser().ReturnChapter();
  // The menus show these panels one at a time; switching them on by hand puts their buttons up
  // together for the single search below.
  for (const char* name : {"GameMode", "SettingUI", "NextNode", "GameOver"}) Find(name)->SetActive(true);
  chooser().levelinterface->SetActive(true);
  for (auto* b : scene().FindObjectsOfType<eng::UIButton>()) {
    // The whole path is matched and not just the button's own name, so a button deep inside an
    // excluded panel is left out too.
    const std::string path = setup::UiPath(*b->gameObject());
    if (path.find("AdVideo") != std::string::npos || path.find("Consent") != std::string::npos ||
        path.find("DebugPanel") != std::string::npos || path.find("AdTest") != std::string::npos)
      continue;
    eng::Rect r = eng::ScreenRect(*b->gameObject());
    // The shorter side decides: a strip of 400 x 100 fails although its area is larger than that
    // of a 132 x 132 square.
    EXPECT_GE(std::min(r.w, r.h), 132.0f) << path;
  }
}

// Relative luminance and contrast, as the usual readability rule defines them.
float Luminance(eng::Color c) {
  // Colour channels are stored with a gamma curve and must be made linear before they are
  // weighted; the weights add up to 1, so white gives 1 and black 0. Alpha is ignored, so blend a
  // translucent colour with Over first.
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
// The order of the arguments does not matter. White against black gives 1.05 / 0.05 = 21, the
// highest ratio, and equal colours give 1; the 0.05 also keeps the division away from zero.
float Contrast(eng::Color a, eng::Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
eng::Color Over(eng::Color top, eng::Color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

TEST_F(Canvas, TitlesAndLabelsAreReadableOnWhatIsBehindThem) {
  Start(kLevel);
  for (auto* t : scene().FindObjectsOfType<eng::UIText>(true)) {
    const eng::GameObject* o = t->gameObject();
    const std::string path = setup::UiPath(*o);
    // Greyed and locked items are dimmed on purpose; other teams' panels are tested there.
    if (path.find("lockcube") != std::string::npos || path.find("Ad") != std::string::npos || path.find("Consent") != std::string::npos ||
        path.find("DebugPanel") != std::string::npos || t->text.empty())
      continue;
    // Filled from the text's own object up to the root, so the innermost image comes first. Only
    // the tint colours of ancestors count; an image on a sibling is not seen.
    std::vector<eng::Color> images;
    for (const eng::GameObject* p = o; p; p = p->parent())
      if (auto* img = p->GetComponent<eng::UIImage>()) images.push_back(img->color);
    // The board behind may be anything from black to white.
    for (eng::Color backdrop : {eng::Color{0, 0, 0, 1}, eng::Color{1, 1, 1, 1}}) {
      eng::Color bg = backdrop;
      // Blending has to start with the outermost image, hence the reverse walk. An opaque image on
      // the way hides the backdrop, and both backdrops then give the same ratio.
      for (auto it = images.rbegin(); it != images.rend(); ++it) bg = Over(*it, bg);
      // The text may be translucent itself, so its visible colour is the blend over the
      // background. 4.5 is the usual minimum ratio for normal text.
      EXPECT_GE(Contrast(Over(t->color, bg), bg), 4.5f) << path << " \"" << t->text << "\"";
    }
  }
}

// The switch objects are named for the state they show: AudioON is visible while the sound is on,
// and pressing it turns the sound off. The touch count leaves out the press that opened the panel.
struct SwitchRow {
  const char* first;
  const char* second;
  bool soundAfterFirst, soundAfterSecond;
  int touchesHeard;  // of the two
};

TEST_F(Canvas, TheSwitchesInBothOrders) {
  const SwitchRow rows[] = {
      {"AudioON", "AudioOFF", false, true, 1},  // turning off is heard, turning on is not
      {"AudioON", "CloseButton", false, false, 1},
  };
  for (const SwitchRow& r : rows) {
    SCOPED_TRACE(std::string(r.first) + " then " + r.second);
    Start(kLevel);
    // Clearing after Start drops what the scene played while coming up, so that the opening press
    // alone must give a count of 1.
    eng::AudioLog::Instance().Clear();
    Click("settingopen");
    ASSERT_TRUE(Shown("SettingUI"));
    EXPECT_TRUE(GameData::GetInstance()->gamesuspend);
    const int opened = Touches();
    EXPECT_EQ(opened, 1) << "opening the settings is heard";
    Click(r.first);
    EXPECT_EQ(audio().soundIsOn, r.soundAfterFirst);
    // A first press that closed the panel would leave nothing to press. The AudioOFF row would
    // still fail then, as its sound would stay off.
    if (Shown("SettingUI")) Click(r.second);
    EXPECT_EQ(audio().soundIsOn, r.soundAfterSecond);
    EXPECT_EQ(Touches() - opened, r.touchesHeard);
    EXPECT_EQ(Find("AudioON")->activeSelf(), audio().soundIsOn);
    EXPECT_EQ(Find("AudioOFF")->activeSelf(), !audio().soundIsOn);
  }
}

// Each press swaps which of the two objects is shown, so the second press has to go to the other
// name. The sound pair is pressed last to show that the panel is still open and that the two
// switches do not disturb each other. Both settings end switched on.
TEST_F(Canvas, TheVibrationSwitchInBothOrders) {
  Start(kLevel);
  Click("settingopen");
  ASSERT_TRUE(Shown("ShakeON")) << "vibration starts on";
  EXPECT_FALSE(Shown("ShakeOFF"));
  Click("ShakeON");
  EXPECT_FALSE(eng::Haptics::Instance().enabled());
  EXPECT_TRUE(Shown("ShakeOFF"));
  EXPECT_FALSE(Shown("ShakeON"));
  Click("ShakeOFF");
  EXPECT_TRUE(eng::Haptics::Instance().enabled());
  EXPECT_TRUE(Shown("ShakeON"));
  EXPECT_FALSE(Shown("ShakeOFF"));
  Click("AudioON");
  Click("AudioOFF");
  EXPECT_TRUE(audio().soundIsOn);
  EXPECT_TRUE(Shown("AudioON"));
  EXPECT_FALSE(Shown("AudioOFF"));
}

TEST_F(Canvas, AnUnknownSwitchOnlyPlaysItsSound) {
  Start(kLevel);
  eng::AudioLog::Instance().Clear();
  // This object belongs to no scene and its name matches no switch; with the null call after it,
  // two touches must be heard and no state may change.
  eng::GameObject stray("strayswitch");
  canvasUI().SiwtchBtnState(&stray);
  canvasUI().SiwtchBtnState(nullptr);
  EXPECT_EQ(Touches(), 2);
  EXPECT_TRUE(audio().soundIsOn);
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
}

TEST_F(Canvas, TapsOnTheBoardAreRefusedWhileTheSettingsAreOpen) {
  Start(kLevel);
  SlidingCal* board = SlidingCal::GetInstance();
  Click("settingopen");
  session().TapCell(1, 1);
  // Thirty steps give a removal time to happen, so an accepted tap could not go unnoticed merely
  // because it was late.
  session().Step(30);
  EXPECT_EQ(board->maptype[1][1], 3) << "the cube stayed";
  Click("CloseButton");
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  EXPECT_FALSE(Shown("SettingUI"));
  session().TapCell(1, 1);
  EXPECT_EQ(board->maptype[1][1], 0) << "the cube goes once the panel is closed";
}

TEST_F(Canvas, APressOnAControlIsNoTapOnTheBoardBehindIt) {
  // gamesuspend stays false here, so the flag cannot be what refuses the tap. The assertion below
  // pins that down; otherwise the test could pass for the wrong reason.
  Start(kLevel);
  // The chooser from the result panel does not suspend the board; its page still takes the press.
  canvasUI().ReturnChooseInter(Find("ChooseLevel"));
  ASSERT_FALSE(GameData::GetInstance()->gamesuspend);
  scene().input().QueueTap(session().CellScreenPoint(1, 1));
  session().Step();
  EXPECT_EQ(SlidingCal::GetInstance()->maptype[1][1], 3);
}

// CloseFrontPanel goes back one level per call and returns whether it did anything. From the level
// page it takes two calls to reach the board: the first shows the chapters, the second hides the
// chooser and clears gamesuspend.
TEST_F(Canvas, BackClosesTheFrontMostPanel) {
  Start(kLevel);
  EXPECT_FALSE(canvasUI().CloseFrontPanel()) << "nothing open";
  Click("menuBtn");
  Click("mode1");
  Click("chapterlist/1");
  ASSERT_TRUE(chooser().levelinterface->activeSelf());
  EXPECT_TRUE(canvasUI().CloseFrontPanel());
  EXPECT_TRUE(chooser().chapterinterface->activeSelf()) << "first back to the chapters";
  EXPECT_TRUE(canvasUI().CloseFrontPanel());
  EXPECT_FALSE(Shown("ChooseLevel"));
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  Click("menuBtn");
  Click("settingopen");  // under the mode panel: not reached
  EXPECT_FALSE(Shown("SettingUI"));
  EXPECT_TRUE(canvasUI().CloseFrontPanel());
  EXPECT_FALSE(Shown("GameMode"));
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  Click("settingopen");
  EXPECT_TRUE(canvasUI().CloseFrontPanel());
  EXPECT_FALSE(Shown("SettingUI"));
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
}

// The video object is only switched on by hand, no video is played. While it is up the call must
// return false and leave the chooser open; once it is hidden, the same call closes the chooser.
TEST_F(Canvas, BackLeavesWhatIsBehindAVideoAlone) {
  Start(kLevel);
  Click("menuBtn");
  Click("mode1");
  eng::GameObject* video = Find("AdVideo");
  ASSERT_NE(video, nullptr);
  video->SetActive(true);
  EXPECT_FALSE(canvasUI().CloseFrontPanel());
  EXPECT_TRUE(Find("ChooseLevel")->activeSelf());
  video->SetActive(false);
  EXPECT_TRUE(canvasUI().CloseFrontPanel());
  EXPECT_FALSE(Find("ChooseLevel")->activeSelf());
}

TEST_F(Canvas, OpeningAndClosingPanels) {
  Start(kLevel);
  eng::GameObject* mode = Find("GameMode");
  canvasUI().OpenInter(mode);
  EXPECT_TRUE(mode->activeSelf());
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend);
  Click("CloseMode");
  EXPECT_FALSE(mode->activeSelf());
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  canvasUI().ReturnChooseInter(Find("ChooseLevel"));
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend) << "the chooser from the result panel changes no flag";
  EXPECT_TRUE(chooser().chapterinterface->activeSelf());
}

TEST_F(Canvas, AdcloseRemovesItsObject) {
  Start(kLevel);
  eng::GameObject* o = scene().CreateObject("notice", Find("Canvas"));
  scene().CreateObject("child", o);
  // The reference can still be asked after the object is gone, which the raw pointer cannot. The
  // check comes after a step, so a removal put off to the end of the frame counts as well.
  eng::ObjRef ref(o);
  o->AddComponent<adclose>()->Close();
  session().Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Find("child"), nullptr);
}

}  // namespace

namespace {

// Every cell of the largest boards can be tapped: none lies under a control.
struct ClearRow {
  int mode, rows, cols, w, h;
};

TEST_F(Canvas, NoCellOfABoardLiesUnderAControl) {
  const ClearRow rows[] = {
      {1, 21, 3, 1080, 1920}, {1, 21, 21, 1080, 2400}, {1, 21, 5, 720, 1280}, {1, 5, 21, 1920, 1080},
      {2, 21, 3, 1080, 1920}, {2, 21, 21, 1080, 2400}, {2, 21, 3, 1920, 1080}, {2, 8, 6, 540, 960},
  };
  for (const ClearRow& r : rows) {
    SCOPED_TRACE(std::to_string(r.mode) + ": " + std::to_string(r.rows) + "x" + std::to_string(r.cols) + " on " +
                 std::to_string(r.w) + "x" + std::to_string(r.h));
    // The mode has to be set before Start, because the board is built for it there. The level text
    // fills a single cell, yet the whole grid is probed, since the points depend on the board's
    // size.
    GameData::GetInstance()->nowgamemode = r.mode;
    const char* cell = r.mode == 1 ? "1" : "2";
    Start(testlevels::Level(r.rows, r.cols, {{0, 0, cell}}), r.w, r.h);
    for (int row = 0; row < r.rows; ++row)
      for (int col = 0; col < r.cols; ++col) {
        eng::Vec2 p = session().CellScreenPoint(row, col);
        eng::GameObject* hit = eng::RaycastUI(scene(), p);
        // The message is evaluated only when the check fails, so hit is dereferenced only when it
        // is not null.
        EXPECT_EQ(hit, nullptr) << "cell " << row << "," << col << " is under " << setup::UiPath(*hit);
        // Leaves the whole test at the first covered cell; a 21 x 21 board could otherwise report
        // up to 441 failures.
        if (hit) return;
      }
  }
}

}  // namespace
