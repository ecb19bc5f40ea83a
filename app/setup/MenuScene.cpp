/*
 * Builds the play screen's interface as a tree of objects under the canvas and wires its controls
 * to the game. Panels made later cover earlier ones, so the order of creation is also the order of
 * depth. A control that opens a panel is bound after that panel exists, and its callback holds
 * handles that it tests when tapped. CanvasUI opens and closes the panels and keeps their back
 * actions. RefitScreen and GoBack look the parts up in the scene again, for a changed screen and
 * for the back control.
 */
#include "app/setup/MenuScene.h"

#include <functional>
#include <memory>
#include <string>

#include "app/setup/DailyPanel.h"
#include "app/setup/HelpControls.h"
#include "app/setup/UiParts.h"
#include "engine/GameObject.h"
#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "engine/UILayout.h"
#include "flow/CanvasUI.h"
#include "flow/ChapterItem.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/GameMode.h"
#include "flow/LevelItem.h"
#include "flow/TutorialCard.h"
#include "scene/MapScripts.h"
#include "services/AudioManager.h"
#include "services/Drag.h"
#include "services/TextLabel.h"
#include "services/Texts.h"

namespace setup {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using ui::Label;
using ui::Place;

// Canvas units: the fit makes the narrow side of a phone about 1000 of them,
// a 44-point finger target about 140.
constexpr Color kInk{1, 1, 1, 1};
constexpr Color kDarkInk{0.13f, 0.11f, 0.09f, 1};
constexpr Color kPage{0.10f, 0.11f, 0.17f, 1};
constexpr Color kBar{0.16f, 0.18f, 0.27f, 1};
constexpr Color kCard{0.22f, 0.38f, 0.74f, 1};
constexpr Color kGold{0.98f, 0.80f, 0.26f, 1};
constexpr Color kLockShade{0.06f, 0.07f, 0.10f, 0.62f};
constexpr Color kVideoRed{0.86f, 0.16f, 0.20f, 1};
constexpr Color kSwitchOn{0.10f, 0.50f, 0.25f, 1};
constexpr Color kSwitchOff{0.38f, 0.40f, 0.46f, 1};

// Anchors at opposite corners with a size of zero make the object cover its parent's whole area.
GameObject* Stretch(eng::Scene& s, GameObject* parent, const char* name) {
  GameObject* o = s.CreateObject(name, parent);
  Place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
  return o;
}

GameObject* Centered(eng::Scene& s, GameObject* parent, const char* name, Vec3 pos, Vec2 size) {
  GameObject* o = s.CreateObject(name, parent);
  Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return o;
}

eng::UIImage* Fill(GameObject* o, Color c, float radius, bool takesHits) {
  auto* img = o->AddComponent<eng::UIImage>();
  img->color = c;
  img->cornerRadius = radius;
  img->raycastTarget = takesHits;
  return img;
}

GameObject* Button(eng::Scene& s, GameObject* parent, const char* name, const std::string& text, Vec3 pos,
                   Vec2 size, Color color, Color ink, std::function<void()> onClick) {
  return ui::Button(s, parent, name, text, pos, {size, color, 28, ink, 52}, std::move(onClick));
}

// A dimmed full-screen panel with a box in its middle; returns the box.
GameObject* DimPanel(eng::Scene& s, GameObject* canvas, const char* name, const std::string& title, Vec2 box) {
  GameObject* panel = Stretch(s, canvas, name);
  // Shade and box both take hits, so a tap beside a button does not reach the board behind.
  // Callers get the box and reach the panel itself through parent().
  Fill(panel, {0, 0, 0, 0.6f}, 0, true);
  GameObject* b = Centered(s, panel, "Box", {}, box);
  Fill(b, kBar, 40, true);
  GameObject* t = Label(s, b, "Title", title, 72, kInk);
  Place(t, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40, 0}, {0, 120});
  return b;
}

// A padlock on a round badge: shackle, body and keyhole, all rectangles.
GameObject* Padlock(eng::Scene& s, GameObject* parent, Vec3 pos, float size) {
  // Every measure is a share of `size`, so the badge scales as one piece; a radius of half the
  // size makes it round. No part takes hits, which leaves the tap to the object beneath.
  GameObject* badge = Centered(s, parent, "padlock", pos, {size, size});
  Fill(badge, {0.95f, 0.95f, 0.97f, 1}, size * 0.5f, false);
  const Color metal{0.25f, 0.27f, 0.33f, 1};
  // Made before the body, so that the body covers its lower end: the shackle spans -0.11 to 0.35
  // of the size and the body -0.32 to 0.08. The hole has the badge's colour, which makes the
  // shackle look like an open ring.
  GameObject* shackle = Centered(s, badge, "shackle", {0, size * 0.12f, 0}, {size * 0.42f, size * 0.46f});
  Fill(shackle, metal, size * 0.21f, false);
  GameObject* hole = Centered(s, shackle, "hole", {0, -size * 0.03f, 0}, {size * 0.22f, size * 0.34f});
  Fill(hole, {0.95f, 0.95f, 0.97f, 1}, size * 0.11f, false);
  GameObject* body = Centered(s, badge, "body", {0, -size * 0.12f, 0}, {size * 0.56f, size * 0.40f});
  Fill(body, metal, size * 0.07f, false);
  GameObject* key = Centered(s, body, "keyhole", {0, size * 0.02f, 0}, {size * 0.08f, size * 0.16f});
  Fill(key, {0.95f, 0.95f, 0.97f, 1}, size * 0.04f, false);
  return badge;
}

// A play triangle pointing right, in thin vertical strips.
void PlayTriangle(eng::Scene& s, GameObject* parent, float w, float h, Color c) {
  constexpr int kStrips = 14;
  const float sw = w / kStrips;
  for (int i = 0; i < kStrips; ++i) {
    // The height is taken at the middle of the strip: for h = 72.8 the first is 27/28 of it, about
    // 70.2, and the last 1/28, about 2.6.
    float sh = h * (1.0f - (static_cast<float>(i) + 0.5f) / kStrips);
    GameObject* strip =
        Centered(s, parent, "play", {-w * 0.5f + sw * (static_cast<float>(i) + 0.5f) + w * 0.08f, 0, 0}, {sw * 1.8f, sh});
    // Strips are 1.8 steps wide, so neighbours overlap and no gaps show. The whole shape sits 0.08
    // of its width to the right of centre, as most of its area lies at its left side.
    Fill(strip, c, 0, false);
  }
}

// A video badge: a red screen with a white play triangle.
GameObject* VideoBadge(eng::Scene& s, GameObject* parent, Vec3 pos, Vec2 size) {
  GameObject* badge = Centered(s, parent, "video", pos, size);
  Fill(badge, kVideoRed, size.y * 0.22f, false);
  // Both sides of the triangle follow the badge's height, so a wider badge does not stretch it.
  PlayTriangle(s, badge, size.y * 0.5f, size.y * 0.56f, kInk);
  return badge;
}

// A switch: a pill with its knob on the right (on) or left (off).
GameObject* Switch(eng::Scene& s, GameObject* parent, const char* name, Vec3 pos, bool on,
                   std::function<void(GameObject*)> onClick) {
  // The radius of 72 is half the height, which makes the pill. The knob's edge reaches 53 + 58 =
  // 111 of the half width 125, leaving 14, the same margin as above and below it: (144 - 116) / 2.
  GameObject* o = Centered(s, parent, name, pos, {250, 144});
  Fill(o, on ? kSwitchOn : kSwitchOff, 72, true);
  GameObject* knob = Centered(s, o, "knob", {on ? 53.0f : -53.0f, 0, 0}, {116, 116});
  Fill(knob, kInk, 58, false);
  GameObject* text = Label(s, o, "Text", texts::Get(on ? "settings.on" : "settings.off"), 44, kInk);
  text->SetLocalPosition({on ? -52.0f : 52.0f, 0, 0});
  eng::ObjRef self(o);
  // The look is fixed when the switch is built: a tap only reports the object, and changing state
  // is up to the callback. An on and an off switch are therefore two objects in the same place.
  // `onClick` must not be empty.
  o->AddComponent<eng::UIButton>()->onClick = [self, onClick] {
    if (self) onClick(self.get());
  };
  return o;
}

// A bar across the top of a page, over the list that scrolls under it.
GameObject* TopBar(eng::Scene& s, GameObject* page, const char* name, const std::string& title) {
  GameObject* bar = s.CreateObject(name, page);
  // Hangs from the page's top edge at full width. It takes hits, so a card that has scrolled under
  // the bar cannot be tapped through it.
  Place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 330});
  Fill(bar, kBar, 0, true);
  GameObject* t = Label(s, bar, "Title", title, 76, kInk);
  // The title is 60 shorter than the bar and 30 lower, which leaves the top 60 units free.
  Place(t, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -30, 0}, {0, -60});
  return bar;
}

// The chapter template: a card with its label, the lock ("lockcube2") and the
// video lock ("lockcube", its own control).
GameObject* ChapterTemplate(eng::Scene& s, GameObject* page) {
  GameObject* item = s.CreateObject("chapteritem", page);
  item->tag = "ChapterItem";
  Place(item, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {}, {860, 230});
  Fill(item, kCard, 36, true);
  item->AddComponent<eng::UIButton>();
  GameObject* text = Label(s, item, "Text", "", 72, kInk);
  TextLabel::Bind(text, "menu.chapter", {"1"});
  // Stops the label 300 units short of the card's right edge, where the arrow stands.
  Place(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-150, 0, 0}, {-300, 0});
  GameObject* arrow = Label(s, item, "go", "›", 110, kInk);
  Place(arrow, {1, 0}, {1, 1}, {1, 0.5f}, {-40, 0, 0}, {120, 0});
  GameObject* count = Label(s, item, "count", "", 48, {0.98f, 0.85f, 0.35f, 1});
  Place(count, {1, 0}, {1, 1}, {1, 0.5f}, {-150, 0, 0}, {260, 0});

  GameObject* locked = Stretch(s, item, "lockcube2");
  // This shade takes no hits, so a tap on a locked card still reaches the card's own button. The
  // shade of the video lock below does take them, for its own button.
  Fill(locked, kLockShade, 36, false);
  Padlock(s, locked, {300, 0, 0}, 150);
  locked->SetActive(false);

  GameObject* video = Stretch(s, item, "lockcube");
  video->tag = "ChapterItem";
  Fill(video, kLockShade, 36, true);
  video->AddComponent<eng::UIButton>();
  VideoBadge(s, video, {250, 24, 0}, {190, 130});
  GameObject* hint = Label(s, video, "Hint", texts::Get("menu.videoUnlock"), 40, kInk);
  Place(hint, {1, 0}, {1, 0}, {0.5f, 0}, {-180, 14, 0}, {300, 56});
  video->SetActive(false);

  auto* ci = item->AddComponent<ChapterItem>();
  ci->lockcube2 = locked;
  ci->lockcube = video;
  item->SetActive(false);
  return item;
}

// The level template: a square card with its number, its name, three stars and the mark of the
// next level. Stars and mark start hidden, and so does the card, which the chooser receives as its
// pattern.
GameObject* LevelTemplate(eng::Scene& s, GameObject* page) {
  GameObject* item = s.CreateObject("levelitem", page);
  Place(item, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {}, {250, 250});
  Fill(item, kGold, 40, true);
  item->AddComponent<eng::UIButton>();
  GameObject* number = Label(s, item, "Text1", "1", 110, kDarkInk);
  number->SetLocalPosition({0, 22, 0});
  GameObject* name = Label(s, item, "Text2", "", 42, kDarkInk);
  TextLabel::Bind(name, "menu.levelItem", {"1"});
  Place(name, {0, 0}, {1, 0}, {0.5f, 0}, {0, 18, 0}, {0, 60});
  // Stars earned, shown one by one; and the mark of the level to play next.
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "star" + std::to_string(i);
    GameObject* star = Label(s, item, name.c_str(), texts::Get("menu.star"), 52, kDarkInk);
    // Centres the row on star 2: the three stand at -56, 0 and 56.
    Place(star, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {static_cast<float>(i - 2) * 56, -6, 0}, {60, 60});
    star->SetActive(false);
  }
  // Where the stars of a won level go: the level to play next has none yet.
  GameObject* next = Label(s, item, "nextMark", texts::Get("menu.next"), 34, kInk);
  Place(next, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8, 0}, {170, 52});
  auto* pill = next->AddComponent<eng::UIImage>();
  pill->color = {0.80f, 0.20f, 0.25f, 1};
  pill->cornerRadius = 25;
  pill->raycastTarget = false;
  next->SetActive(false);
  item->AddComponent<LevelItem>();
  item->SetActive(false);
  return item;
}

// The chooser: one full-screen panel with the chapter page and the level page.
GameObject* BuildChooser(eng::Scene& s, GameObject* canvas, GameManage* game, CanvasUI* ui) {
  GameObject* panel = Stretch(s, canvas, "ChooseLevel");
  // Hidden from the start: the list's drag sets its limits when the chooser opens.
  panel->SetActive(false);
  Fill(panel, kPage, 0, true);
  auto* chooser = panel->AddComponent<ChooseLevel>();
  chooser->gmsp = game;

  // Chapter page: the list scrolls under its bar.
  GameObject* chapters = Stretch(s, panel, "chapterinterface");
  GameObject* view = Stretch(s, chapters, "chapterview");
  // Fully transparent and there to take hits: it gives the drag a surface where no card lies. It
  // is made before the list, so the cards stay in front of it.
  Fill(view, {0, 0, 0, 0}, 0, true);
  GameObject* chapterlist = s.CreateObject("chapterlist", chapters);
  Place(chapterlist, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {0, 0});
  auto* grid = chapterlist->AddComponent<eng::UIGridLayout>();
  grid->columns = 1;
  // Rows of 260 for cards 230 high leave 30 between cards.
  grid->cellSize = {0, 260};
  grid->top = 480;
  GameObject* chapteritem = ChapterTemplate(s, chapters);
  auto* drag = chapterlist->AddComponent<Drag>();
  drag->movelist = chapterlist;
  drag->clickcueb1 = view;
  drag->clickcueb2 = chapteritem;
  drag->istransverse = false;
  drag->onetime = 1;
  // The same 260 as the grid's row height; the two belong together when the card size changes.
  drag->onenum = 260;
  drag->startmin = 0;
  // Eleven chapters reach 1500 units below the first; a 2000-unit screen shows
  // about six of them under the bar.
  drag->startmax = -1350;
  GameObject* chapterBar = TopBar(s, chapters, "chapterbar", texts::Get("menu.chooseChapter"));
  // The bar's title doubles as the chooser's chaptername, so its text can be replaced later.
  chooser->chaptername = chapterBar->FindChild("Title");

  // Level page.
  GameObject* levels = Stretch(s, panel, "levelinterface");
  GameObject* levellist = s.CreateObject("levellist", levels);
  Place(levellist, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {0, 0});
  auto* lgrid = levellist->AddComponent<eng::UIGridLayout>();
  lgrid->columns = 3;
  // Cards of 250 by 250 leave gaps of 40 across and 50 down. Three columns take 870 units, which
  // fits a narrow side of about 1000.
  lgrid->cellSize = {290, 300};
  lgrid->top = 520;
  GameObject* levelitem = LevelTemplate(s, levels);
  GameObject* levelBar = TopBar(s, levels, "levelbar", texts::Get("menu.chooseLevel"));
  eng::Ref<ChooseLevel> ch(chooser);
  GameObject* back = Button(s, levelBar, "ReturnChapter", texts::Get("common.back"), {}, {230, 150}, kGold, kDarkInk, [ch] {
    if (ch) ch->ReturnChapter();
  });
  // Button has centred it; this moves it to the bar's left edge, 30 below the middle, level with
  // the title.
  Place(back, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, -30, 0}, {230, 150});
  levels->SetActive(false);

  // The close control stays on top of both pages.
  GameObject* close = Button(s, panel, "CloseChoose", texts::Get("common.close"), {}, {230, 150}, kGold, kDarkInk, [ch] {
    if (!ch) return;
    ch->CloseChoose();
    // The board takes taps again: the chooser was the panel in front of it.
    GameData::GetInstance()->gamesuspend = false;
  });
  // A child of the panel, not of a bar, so its height is counted from the top: half of the bar's
  // 330 plus the same 30 gives 195, in line with the titles and the back button.
  Place(close, {1, 1}, {1, 1}, {1, 0.5f}, {-40, -195, 0}, {230, 150});

  // The chooser works through these links, so they are set while the panel is still hidden.
  chooser->chapterinterface = chapters;
  chooser->chapterlist = chapterlist;
  chooser->chapteritem = chapteritem;
  chooser->levelinterface = levels;
  chooser->levellist = levellist;
  chooser->levelitem = levelitem;
  panel->SetActive(false);

  ui->AddBackAction(panel, [ch] {
    if (!ch) return;
    // Back goes one step at a time: from the level page to the chapters, and from there out of the
    // chooser, with taps on the board allowed again.
    if (ch->levelinterface && ch->levelinterface->activeSelf()) {
      ch->ReturnChapter();
      return;
    }
    ch->CloseChoose();
    GameData::GetInstance()->gamesuspend = false;
  });
  return panel;
}

}  // namespace

// Expects the result panel's buttons to be made already, as they are read from `game` here. With a
// null `game` those buttons stay unbound and BuildHelpControls adds nothing.
void BuildMenus(eng::Scene& s, GameObject* canvas, GameManage* game) {
  auto* ui = canvas->AddComponent<CanvasUI>();
  eng::Ref<CanvasUI> uiRef(ui);

  // The play screen's controls, along the bottom.
  GameObject* bar = s.CreateObject("BottomBar", canvas);
  // Five places 200 apart, from -400 to 400, for buttons 185 wide: 15 between them, and the outer
  // edges at 492.5 stay within the half width of 500. This function fills three; BuildHelpControls
  // puts undo and hint at -200 and 200.
  Place(bar, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40, 0}, {1000, 170});
  // Five controls: menu, undo, restart, hint, settings.
  Button(s, bar, "menuBtn", texts::Get("play.menu"), {-400, 0, 0}, {185, 160}, kGold, kDarkInk, {});
  eng::Ref<GameManage> gameRef(game);
  Button(s, bar, "replayBtn", texts::Get("play.replay"), {0, 0, 0}, {185, 160}, kGold, kDarkInk, [gameRef] {
    if (gameRef) gameRef->replayListener();
  });
  // Bound further down, because its callback needs a handle to the button itself.
  Button(s, bar, "settingopen", texts::Get("play.settings"), {400, 0, 0}, {185, 160}, kGold, kDarkInk, {});

  // Mode panel.
  GameObject* modeBox = DimPanel(s, canvas, "GameMode", texts::Get("menu.chooseMode"), {860, 1100});
  GameObject* modePanel = modeBox->parent();
  auto* gameMode = modePanel->AddComponent<GameMode>();
  eng::Ref<GameMode> gm(gameMode);
  Button(s, modeBox, "mode1", texts::Get("menu.mode1"), {0, 250, 0}, {640, 190}, kGold, kDarkInk, [gm] {
    if (gm) gm->ComdeChoose(1);
  });
  Button(s, modeBox, "mode2", texts::Get("menu.mode2"), {0, 30, 0}, {640, 190}, kGold, kDarkInk, [gm] {
    if (gm) gm->ComdeChoose(2);
  });
  eng::ObjRef modeObj(modePanel);
  // The daily level: its page, opened from here.
  auto openDaily = std::make_shared<std::function<void()>>();
  // The page's opener is written into the shared function. The button's callback holds a share of
  // it, so it outlives this call.
  BuildDailyPanel(s, canvas, game, ui, *openDaily);
  Button(s, modeBox, "daily", texts::Get("daily.title"), {0, -190, 0}, {640, 190}, kGold, kDarkInk,
         [uiRef, modeObj, openDaily] {
           // The mode panel is closed first, so that the daily page does not open on top of it.
           if (uiRef) uiRef->CloseInter(modeObj.get());
           if (*openDaily) (*openDaily)();
         });
  Button(s, modeBox, "CloseMode", texts::Get("common.close"), {0, -420, 0}, {360, 150}, {0.85f, 0.87f, 0.92f, 1}, kDarkInk,
         [uiRef, modeObj] {
           if (uiRef) uiRef->CloseInter(modeObj.get());
         });
  modePanel->SetActive(false);

  GameObject* chooser = BuildChooser(s, canvas, game, ui);
  gameMode->levelchooseinter = chooser;

  // Settings panel: the switches as they are at launch.
  GameObject* setBox = DimPanel(s, canvas, "SettingUI", texts::Get("settings.title"), {860, 1360});
  GameObject* settings = setBox->parent();
  // One handler for the switches, the language button, and the opening and closing of the
  // settings: it passes on the tapped object, and CanvasUI tells by it what to do.
  auto dispatch = [uiRef](GameObject* o) {
    if (uiRef) uiRef->SiwtchBtnState(o);
  };
  GameObject* soundLabel = Label(s, setBox, "SoundLabel", texts::Get("settings.sound"), 60, kInk);
  Place(soundLabel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-180, 300, 0}, {300, 120});
  GameObject* musicLabel = Label(s, setBox, "MusicLabel", texts::Get("settings.music"), 60, kInk);
  Place(musicLabel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-180, 130, 0}, {300, 120});
  GameObject* shakeLabel = Label(s, setBox, "ShakeLabel", texts::Get("settings.vibration"), 60, kInk);
  Place(shakeLabel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-180, -40, 0}, {300, 120});
  // Off and on are laid over each other at the same place, three pairs in all. The calls below
  // leave one of each pair active; with both active the later one, on, would hide the other.
  ui->AudioOFF = Switch(s, setBox, "AudioOFF", {180, 300, 0}, false, dispatch);
  ui->AudioON = Switch(s, setBox, "AudioON", {180, 300, 0}, true, dispatch);
  ui->MusicOFF = Switch(s, setBox, "MusicOFF", {180, 130, 0}, false, dispatch);
  ui->MusicON = Switch(s, setBox, "MusicON", {180, 130, 0}, true, dispatch);
  ui->ShakeOFF = Switch(s, setBox, "ShakeOFF", {180, -40, 0}, false, dispatch);
  ui->ShakeON = Switch(s, setBox, "ShakeON", {180, -40, 0}, true, dispatch);
  ui->AudioOFF->SetActive(false);  // sound starts on
  // The music switch as the player left it.
  const bool music = eng::Store::Instance().GetInt(AudioManager::kMusicKey, 1) != 0;
  ui->MusicOFF->SetActive(!music);
  ui->MusicON->SetActive(music);
  GameObject* languageLabel = Label(s, setBox, "LanguageLabel", texts::Get("settings.language"), 60, kInk);
  Place(languageLabel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-180, -210, 0}, {300, 120});
  // Names the language spoken now; a tap speaks the other.
  eng::ObjRef language(Button(s, setBox, "Language", texts::Get("settings.languageName"), {180, -210, 0}, {250, 144},
                              kSwitchOn, kInk, {}));
  // Set after creation, since the callback captures the handle to the very button it belongs to.
  language->GetComponent<eng::UIButton>()->onClick = [dispatch, language] {
    if (language) dispatch(language.get());
  };
  // Taken from the haptics service, not from the store, so the switch agrees with what is in
  // force.
  const bool haptics = eng::Haptics::Instance().enabled();
  ui->ShakeOFF->SetActive(!haptics);
  ui->ShakeON->SetActive(haptics);
  // The first-play cards again, from the start.
  Button(s, setBox, "cardsAgain", texts::Get("settings.cards"), {0, -385, 0}, {360, 150}, kGold, kDarkInk, [&s] {
    // The cards are looked up at the tap, so nothing happens when there are none. The scene is
    // captured by reference and has to outlive the button.
    if (TutorialCard* cards = s.FindObjectOfType<TutorialCard>(true)) cards->ShowAgain();
  });
  eng::ObjRef closeBtn(
      Button(s, setBox, "CloseButton", texts::Get("common.close"), {0, -560, 0}, {360, 150}, {0.85f, 0.87f, 0.92f, 1}, kDarkInk, {}));
  closeBtn->GetComponent<eng::UIButton>()->onClick = [dispatch, closeBtn] {
    if (closeBtn) dispatch(closeBtn.get());
  };
  ui->Close = closeBtn;
  ui->SettingUI = settings;
  settings->SetActive(false);

  // The play screen's controls, bound now that the panels exist.
  eng::ObjRef modeRefObj(modePanel);
  // Found by the name given when the bar was filled; the result is used unchecked, so the two
  // names must stay the same.
  bar->FindChild("menuBtn")->GetComponent<eng::UIButton>()->onClick = [uiRef, modeRefObj] {
    if (uiRef) uiRef->OpenInter(modeRefObj.get());
  };
  eng::ObjRef settingBtn(bar->FindChild("settingopen"));
  settingBtn->GetComponent<eng::UIButton>()->onClick = [dispatch, settingBtn] {
    if (settingBtn) dispatch(settingBtn.get());
  };

  // The result panel: return opens the chooser; next goes on, or to the
  // chooser when the next level is not in the game.
  eng::ObjRef chooserObj(chooser);
  // These buttons belong to a panel built elsewhere, so each is checked for being there and for
  // carrying a UIButton; only the click action is replaced.
  if (game && game->returnbtn)
    if (auto* b = game->returnbtn->GetComponent<eng::UIButton>())
      b->onClick = [uiRef, chooserObj] {
        if (uiRef) uiRef->ReturnChooseInter(chooserObj.get());
      };
  if (game && game->nextbtn)
    if (auto* b = game->nextbtn->GetComponent<eng::UIButton>())
      b->onClick = [uiRef, chooserObj, gameRef] {
        if (!gameRef) return;
        GameData* state = GameData::GetInstance();
        // Asks about the mode and level chosen at the moment of the tap. If that level can be
        // built, play goes on through replayListener. The same happens when the CanvasUI is gone,
        // as there is then no way to open the chooser.
        if (ChooseLevel::CanBuild(gameRef.get(), state->nowgamemode, state->GetNowChooselevel()) || !uiRef)
          gameRef->replayListener();
        else
          uiRef->ReturnChooseInter(chooserObj.get());
      };

  // Comes after the panels because it needs the chooser, and because its finish panel, made last,
  // then lies in front of them.
  BuildHelpControls(s, canvas, bar, game, chooser);

  ui->AddBackAction(modePanel, [uiRef, modeRefObj] {
    if (uiRef) uiRef->CloseInter(modeRefObj.get());
  });
  // Back sends the close button through the same handler as a tap on it, so both ways of leaving
  // the settings stay alike.
  ui->AddBackAction(settings, [dispatch, closeBtn] {
    if (closeBtn) dispatch(closeBtn.get());
  });
}

// Fits the interface first and then the view of the board. Mode 2 is framed by GameManage and any
// other mode by MapScripts; a part that is not in the scene is passed over.
void RefitScreen(eng::Scene& s) {
  if (CanvasUI* ui = s.FindObjectOfType<CanvasUI>(true)) ui->ChangeScale();
  if (GameData::GetInstance()->nowgamemode == 2) {
    if (GameManage* game = s.FindObjectOfType<GameManage>(true)) game->FrameLightBoard();
  } else if (MapScripts* builder = s.FindObjectOfType<MapScripts>(true)) {
    builder->Reframe();
  }
}

// Returns true when back did something: it closed the front panel or opened the mode panel. It
// returns false when there is no CanvasUI or no GameMode, and when a panel stays in front that
// CloseFrontPanel did not close, so the mode panel is not opened over it.
bool GoBack(eng::Scene& s) {
  CanvasUI* ui = s.FindObjectOfType<CanvasUI>(true);
  if (!ui) return false;
  if (ui->CloseFrontPanel()) return true;
  // Nothing in front of the play screen: back opens the mode panel, the way
  // out of a level, as the menu control does.
  if (ui->PanelInFront()) return false;
  // The mode panel is normally hidden at this point, so the search has to take in inactive
  // objects.
  GameMode* modes = s.FindObjectOfType<GameMode>(true);
  if (!modes) return false;
  ui->OpenInter(modes->gameObject());
  return true;
}

}  // namespace setup
