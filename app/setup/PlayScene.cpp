#include "app/setup/PlayScene.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "ads/AdUpdata.h"
#include "app/setup/AdPanels.h"
#include "app/setup/LightModeMaterials.h"
#include "app/setup/LightModeScene.h"
#include "app/setup/MenuScene.h"
#include "app/setup/Music.h"
#include "app/setup/PieceDrawing.h"
#include "app/setup/PointerGestures.h"
#include "app/setup/Sounds.h"
#include "app/setup/UiParts.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "flow/CanvasUI.h"
#include "flow/CardPicture.h"
#include "flow/GameManage.h"
#include "flow/Notice.h"
#include "flow/TutorialCard.h"
#include "lightmode/MapGame2.h"
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/DestoryEffect.h"
#include "pieces/WallGroupMove.h"
#include "pieces/WallMove.h"
#include "scene/BoardView.h"
#include "scene/MapScripts.h"
#include "services/AudioManager.h"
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

// Colours of the four directions; the arrow on the top face tells them apart
// without colour. Hues that stay apart for the common forms of colour
// blindness (they differ in lightness as well as hue), each at least three
// times as bright as the floor.
constexpr Color kLeftColor{0.10f, 0.50f, 0.92f, 1};
constexpr Color kUpColor{0.95f, 0.86f, 0.25f, 1};
constexpr Color kRightColor{0.90f, 0.38f, 0.05f, 1};
constexpr Color kDownColor{0.86f, 0.52f, 0.78f, 1};
// The pieces that are not cubes differ in shape first: a tall bevelled block
// of pale stone, a low steel block under a chevron plate, a round bomb.
constexpr Color kWallColor{0.80f, 0.76f, 0.68f, 1};
constexpr Color kMoveWallColor{0.30f, 0.40f, 0.52f, 1};
constexpr Color kChevronColor{0.98f, 0.98f, 0.95f, 1};
constexpr Color kBombColor{0.44f, 0.36f, 0.36f, 1};
constexpr Color kGroundColor{0.075f, 0.085f, 0.11f, 1};

struct Direction {
  const char* cubeName;
  const char* tag;
  Color color;
  float arrowDegrees;  // clockwise from +z seen from above
  const char* effect;
};
constexpr Direction kDirections[4] = {
    {"leftcube", "Left", kLeftColor, 270, "animation/death_01"},
    {"upcube", "Up", kUpColor, 0, "animation/death_02"},
    {"rightcube", "Right", kRightColor, 90, "animation/death_03"},
    {"downcube", "Down", kDownColor, 180, "animation/death_04"},
};

std::unique_ptr<GameObject> NewTemplate(const char* name) { return std::make_unique<GameObject>(name); }

eng::MeshRenderer* AddLook(GameObject& o, const char* mesh, Color color) {
  auto* r = o.AddComponent<eng::MeshRenderer>();
  r->SetMesh(mesh);
  r->EditMaterial().color = color;
  return r;
}

void AddTrigger(GameObject& o) {
  auto* box = o.AddComponent<eng::BoxCollider>();
  box->size = {kPieceTriggerSize, kPieceTriggerSize, kPieceTriggerSize};
  o.layer = eng::layers::kDefault;
}

// Each path once: objects of a live scene may refer to a registered template.
GameObject* Register(const std::string& path, std::unique_ptr<GameObject> t) {
  auto& res = eng::Resources::Instance();
  if (res.HasTemplate(path)) return const_cast<GameObject*>(res.LoadTemplate(path));
  return res.AddTemplate(path, std::move(t));
}

// An effect: the object itself, and the particles on its child "siwan".
void RegisterEffect(const char* path, Color color, int count) {
  auto root = NewTemplate("deathEffect");
  root->AddComponent<DestoryEffect>();
  auto siwan = NewTemplate("siwan");
  auto* ps = siwan->AddComponent<eng::ParticleSystem>();
  ps->color = color;
  ps->count = count;
  root->AdoptChild(std::move(siwan));
  Register(path, std::move(root));
}

std::unique_ptr<MusicWriter>& HeldMusic() {
  static std::unique_ptr<MusicWriter> held;
  return held;
}

// The sound effects registered empty and written after the first frame; each
// keeps its one clip, so a source given it before plays it written.
std::vector<std::shared_ptr<eng::AudioClip>>& HeldSounds() {
  static std::vector<std::shared_ptr<eng::AudioClip>> held;
  return held;
}

void WriteHeldSound() {
  std::vector<std::shared_ptr<eng::AudioClip>>& held = HeldSounds();
  // The taps' own sounds first.
  *held.front() = *SynthesizeClip(held.front()->name);
  held.erase(held.begin());
}

void RegisterResources(bool musicLater) {
  auto& res = eng::Resources::Instance();
  if (res.HasTemplate("Templates/wallmovegroup") && res.HasTemplate("Prefabs/cubegroup") &&
      res.HasTemplate("animation/bomb_death"))
    return;

  auto cubeGroup = NewTemplate("cubegroup");
  DrawAsGroup(*cubeGroup);
  Register("Prefabs/cubegroup", std::move(cubeGroup));
  for (const Direction& d : kDirections) RegisterEffect(d.effect, d.color, 24);
  RegisterEffect("animation/wall_death", kWallColor, 20);
  // The front end draws a burst of 40 particles or more as a blast.
  RegisterEffect("animation/bomb_death", Color{1.0f, 0.45f, 0.12f, 1}, 48);

  // Marks where a death sound plays; the sound player gives it its source.
  GameObject* sound = Register("Templates/sound", NewTemplate("sound"));

  for (const Direction& d : kDirections) {
    auto cube = NewTemplate(d.cubeName);
    cube->tag = d.tag;
    AddTrigger(*cube);
    cube->AddComponent<CubeClick>()->sound = sound;
    auto* look = AddLook(*cube, "cube", d.color);
    look->EditMaterial().decal = "arrow";
    look->EditMaterial().decalRotation = d.arrowDegrees;
    Register(std::string("Templates/") + d.cubeName, std::move(cube));
  }

  auto wall = NewTemplate("wall");
  wall->tag = "Wall";
  AddTrigger(*wall);
  wall->AddComponent<WallMove>();
  AddLook(*wall, "wall", kWallColor)->EditMaterial().decal = "stone";
  Register("Templates/wall", std::move(wall));

  auto moveWall = NewTemplate("movewall");
  moveWall->tag = "Wall";
  AddTrigger(*moveWall);
  AddLook(*moveWall, "movewall", kMoveWallColor);
  auto* wm = moveWall->AddComponent<WallMove>();
  const char* arrowNames[4] = {"leftarrow", "uparrow", "rightarrow", "downarrow"};
  eng::ObjRef* arrowFields[4] = {&wm->leftarrow, &wm->uparrow, &wm->rightarrow, &wm->downarrow};
  for (int i = 0; i < 4; ++i) {
    auto arrow = NewTemplate(arrowNames[i]);
    arrow->SetLocalPosition({0, 0.505f, 0});
    arrow->SetLocalRotation(eng::Quat::Euler(0, kDirections[i].arrowDegrees, 0));
    arrow->SetActive(false);  // the wall shows the one of its direction
    AddLook(*arrow, "chevron", kChevronColor);
    *arrowFields[i] = moveWall->AdoptChild(std::move(arrow));
  }
  Register("Templates/movewall", std::move(moveWall));

  auto bomb = NewTemplate("bomb");
  AddTrigger(*bomb);
  bomb->AddComponent<Bomb>()->sound = sound;
  auto* bombLook = AddLook(*bomb, "bomb", kBombColor);
  bombLook->EditMaterial().decal = "bomb";
  bombLook->EditMaterial().emission = {0.10f, 0.03f, 0.02f, 1};
  Register("Templates/bomb", std::move(bomb));

  auto ground = NewTemplate("ground");  // no trigger: taps and contacts pass it by
  AddLook(*ground, "tile", kGroundColor);
  Register("Templates/ground", std::move(ground));

  auto wallGroup = NewTemplate("wallmovegroup");
  wallGroup->AddComponent<WallGroupMove>();
  DrawAsCrusher(*wallGroup);
  Register("Templates/wallmovegroup", std::move(wallGroup));

  for (const char* name : {"touch", "cubeclick", "victory", "death", "walldeath", "bombdeath"}) {
    std::shared_ptr<const eng::AudioClip> clip;
    if (musicLater) {
      auto empty = std::make_shared<eng::AudioClip>();
      empty->name = name;
      HeldSounds().push_back(empty);
      clip = std::move(empty);
    } else {
      clip = SynthesizeClip(name);
    }
    res.AddClip(std::string("Sounds/") + name, std::move(clip));
  }
  if (musicLater) {
    HeldMusic() = std::make_unique<MusicWriter>();
    res.AddClip("Music/s_conon_1", HeldMusic()->clip());
  } else {
    res.AddClip("Music/s_conon_1", SynthesizeMusic());
  }
  RegisterLightModeMaterials();
}

GameObject* Tmpl(const char* path) {
  // Registered above; the registry keeps the templates for the whole run.
  return const_cast<GameObject*>(eng::Resources::Instance().LoadTemplate(path));
}

// --- interface ---

GameObject* Button(eng::Scene& s, GameObject* parent, const char* name, const std::string& text, Vec3 pos,
                   std::function<void()> onClick) {
  return ui::Button(s, parent, name, text, pos,
                    {{340, 150}, {0.98f, 0.80f, 0.26f, 1}, 24, {0.15f, 0.12f, 0.10f, 1}, 48},
                    std::move(onClick));
}

// A dimmed full-screen panel with a box in its middle.
GameObject* Panel(eng::Scene& s, GameObject* canvas, const char* name, const std::string& title) {
  GameObject* panel = s.CreateObject(name, canvas);
  Place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
  panel->AddComponent<eng::UIImage>()->color = {0, 0, 0, 0.55f};
  GameObject* box = s.CreateObject("Box", panel);
  Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {820, 560});
  auto* img = box->AddComponent<eng::UIImage>();
  img->color = {0.17f, 0.19f, 0.27f, 0.96f};
  img->cornerRadius = 36;
  GameObject* t = Label(s, box, "Title", title, 72, {1, 1, 1, 1});
  t->GetComponent<eng::RectTransform>()->anchorMin = {0, 0.55f};
  return box;
}

// The first-play card: a dimmed screen that a tap anywhere closes, a box with
// the card's title, its moving picture and its few lines.
void BuildTutorialCard(eng::Scene& s, GameObject* canvas, GameManage* game, bool enabled) {
  GameObject* panel = s.CreateObject("TutorialCard", canvas);
  Place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
  panel->AddComponent<eng::UIImage>()->color = {0, 0, 0, 0.6f};
  auto* anywhere = panel->AddComponent<eng::UIButton>();
  GameObject* box = s.CreateObject("Box", panel);
  Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900, 1120});
  auto* boxLook = box->AddComponent<eng::UIImage>();
  boxLook->color = {0.17f, 0.19f, 0.27f, 0.97f};
  boxLook->cornerRadius = 40;
  boxLook->raycastTarget = false;
  GameObject* title = Label(s, box, "Title", "", 72, {1, 1, 1, 1});
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40, 0}, {0, 120});
  GameObject* picture = s.CreateObject("Picture", box);
  Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170, 0}, {CardPicture::kCell * 7 + 40, CardPicture::kCell * 3 + 40});
  auto* floor = picture->AddComponent<eng::UIImage>();
  floor->color = {0.075f, 0.085f, 0.11f, 1};
  floor->cornerRadius = 18;
  floor->raycastTarget = false;
  GameObject* body = Label(s, box, "Text", "", 44, {1, 1, 1, 0.95f});
  Place(body, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -170, 0}, {-60, 240});
  GameObject* close = Button(s, box, "cardClose", texts::Get("card.close"), {0, -430, 0}, {});

  GameObject* keeper = s.CreateObject("Tutorial");
  auto* cards = keeper->AddComponent<TutorialCard>();
  cards->enabled = enabled;
  cards->panel = panel;
  cards->title = title;
  cards->body = body;
  cards->picture = picture->AddComponent<CardPicture>();
  cards->game = game;
  cards->canvasUI = canvas->GetComponent<CanvasUI>();
  eng::Ref<TutorialCard> ref(cards);
  auto closeCard = [ref] {
    if (ref) ref->Close();
  };
  anywhere->onClick = closeCard;
  close->GetComponent<eng::UIButton>()->onClick = closeCard;
  if (auto* ui = canvas->GetComponent<CanvasUI>()) ui->AddBackAction(panel, closeCard);
  panel->SetActive(false);
}

// The scene's parts of the advertising service, switched off until it starts.
void HoldAdParts(eng::Scene& s, bool hold) {
  if (auto* updata = s.FindObjectOfType<AdUpdata>(true)) updata->SetEnabled(!hold);
  if (auto* screens = s.FindObjectOfType<AdScreensPanel>(true)) screens->SetEnabled(!hold);
}

}  // namespace

float CameraFieldOfView() { return 2.0f * std::atan(1.0f / 1.4164498f) * 180.0f / std::numbers::pi_v<float>; }

std::unique_ptr<eng::Scene> BuildPlayScene(const PlaySceneOptions& options) {
  RegisterResources(options.musicLater);
  auto scene = std::make_unique<eng::Scene>(options.seed);
  eng::Scene& s = *scene;
  s.SetScreenSize(options.screenWidth, options.screenHeight);

  // The controller first: its start builds the level.
  GameObject* controller = s.CreateObject("GameManage");
  auto* game = controller->AddComponent<GameManage>();
  game->adsLater = options.adsLater;
  DrawAsCelebration(*controller);
  GameObject* map = s.CreateObject("Map", controller);
  auto* builder = map->AddComponent<MapScripts>();
  map->AddComponent<MapGame2>();
  GameObject* grounds = s.CreateObject("Grounds", map);
  GameObject* topWall = s.CreateObject("TopWall", map);
  GameObject* leftWall = s.CreateObject("LeftWall", map);
  DrawAsRim(*topWall);  // copied with the bands as the other two
  DrawAsRim(*leftWall);

  // Straight down, with +z (the top row) at the top of the screen: at the height
  // the builder gives it, the view is then as high as the builder wants.
  GameObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->SetRotation(eng::Quat::Euler(90, 0, 0));
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->fieldOfView = CameraFieldOfView();
  camera->farClip = 200;
  cam->AddComponent<BoardView>();

  // Lights 0 and 1 for the arrow mode, 2 and 3 for light mode.
  const Vec3 lightAngles[4] = {{50, -30, 0}, {130, 150, 0}, {60, 20, 0}, {120, 200, 0}};
  const float lightPower[4] = {1.0f, 0.35f, 0.9f, 0.3f};
  GameObject* lights[4];
  for (int i = 0; i < 4; ++i) {
    lights[i] = s.CreateObject("Light" + std::to_string(i));
    lights[i]->SetRotation(eng::Quat::Euler(lightAngles[i]));
    lights[i]->AddComponent<eng::Light>()->intensity = lightPower[i];
    lights[i]->SetActive(i < 2);
  }

  // The rim is eight cells deep; on a screen wider or taller than that a flat
  // floor of its colour goes on to every edge. Below the board's floor, and no
  // collider: taps and contacts never meet it. Light mode has its own.
  GameObject* backdrop = s.CreateObject("BoardBackdrop");
  backdrop->SetPosition({10, -0.7f, -10});
  backdrop->SetLocalScale({4000, 1, 4000});
  auto* backLook = backdrop->AddComponent<eng::MeshRenderer>();
  backLook->SetMesh("border");
  backLook->EditMaterial().color = {0.19f, 0.21f, 0.27f, 1};
  backdrop->SetActive(false);

  builder->grounds = grounds;
  builder->topWall = topWall;
  builder->leftWall = leftWall;
  builder->camera = cam;
  builder->leftcube = Tmpl("Templates/leftcube");
  builder->upcube = Tmpl("Templates/upcube");
  builder->rightcube = Tmpl("Templates/rightcube");
  builder->downcube = Tmpl("Templates/downcube");
  builder->wallcube = Tmpl("Templates/wall");
  builder->movewallcube = Tmpl("Templates/movewall");
  builder->bomb = Tmpl("Templates/bomb");
  builder->groundcube = Tmpl("Templates/ground");
  builder->wallmovegroup = Tmpl("Templates/wallmovegroup");
  for (int i = 0; i < 4; ++i) builder->camlight[i] = lights[i];
  if (options.levelText) {
    builder->levelText = options.levelText;
    builder->levelSource = options.levelSource.empty() ? "level file" : options.levelSource;
  }
  SetUpLightMode(map, grounds, {lights[0], lights[1], lights[2], lights[3]}, options);

  // The interface, laid out in canvas units; the canvas's CanvasUI fits it to the screen.
  GameObject* canvasObj = s.CreateObject("Canvas");
  canvasObj->layer = eng::layers::kUI;
  canvasObj->AddComponent<eng::Canvas>();
  canvasObj->AddComponent<PointerGestures>();

  GameObject* levelText = Label(s, canvasObj, "LevelText", texts::Format("play.level", {"1"}), 64, {1, 1, 1, 1});
  {
    auto* rt = levelText->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1};
    rt->sizeDelta = {460, 110};
    levelText->SetLocalPosition({0, -70, 0});
    // Readable over any board: a dark pill behind the white text.
    auto* pill = levelText->AddComponent<eng::UIImage>();
    pill->color = {0.08f, 0.09f, 0.14f, 0.85f};
    pill->cornerRadius = 55;
    pill->raycastTarget = false;
  }
  GameObject* boardLevel = Label(s, levelText, "BoardLevel", "", 44, {1, 1, 1, 1});
  {
    auto* rt = boardLevel->GetComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 80};
    boardLevel->SetLocalPosition({0, -12, 0});
    auto* pill = boardLevel->AddComponent<eng::UIImage>();
    pill->color = {0.08f, 0.09f, 0.14f, 0.85f};
    pill->cornerRadius = 40;
    pill->raycastTarget = false;
    boardLevel->SetActive(false);
  }

  GameObject* playBtn = Button(s, canvasObj, "playBtn", texts::Get("play.start"), {0, 0, 0}, [game] { game->replayListener(); });
  playBtn->SetActive(false);

  GameObject* nextBox = Panel(s, canvasObj, "NextNode", texts::Get("result.won"));
  GameObject* nextNode = nextBox->parent();
  GameObject* nextbtn = Button(s, nextBox, "nextbtn", texts::Get("result.next"), {0, -150, 0}, [game] { game->replayListener(); });
  // The menus bind the return control to the chooser.
  GameObject* returnbtn = Button(s, nextBox, "returnbtn", texts::Get("result.back"), {0, -150, 0}, [game] { game->replayListener(); });
  nextNode->SetActive(false);

  GameObject* overBox = Panel(s, canvasObj, "GameOver", texts::Get("over.title"));
  // Its Chinese is another row's too: named, not looked up.
  TextLabel::Bind(overBox->FindChild("Title"), "over.title");
  Button(s, overBox, "replaybtn", texts::Get("play.replay"), {0, -150, 0}, [game] { game->replayListener(); });
  GameObject* reason = Label(s, overBox, "Reason", "", 48, {1, 1, 1, 0.9f});
  Place(reason, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40, 0}, {-60, 90});
  overBox->parent()->SetActive(false);

  GameObject* debugBox = Panel(s, canvasObj, "DebugPanel", texts::Get("debug.title"));
  GameObject* chooselevel = s.CreateObject("chooselevel", debugBox);
  Place(chooselevel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20, 0}, {500, 110});
  chooselevel->AddComponent<eng::UIImage>()->color = {1, 1, 1, 1};
  auto* field = chooselevel->AddComponent<eng::UIInputField>();
  field->placeholder = "1";
  field->characterLimit = 9;
  Button(s, debugBox, "confirm", texts::Get("debug.confirm"), {0, -180, 0}, [game] { game->debugchoose(); });
  debugBox->parent()->SetActive(false);

  game->map = map;
  game->canvas = canvasObj;
  game->levelText = levelText;
  game->playBtn = playBtn;
  game->nextNode = nextNode;
  game->returnbtn = returnbtn;
  game->nextbtn = nextbtn;
  game->gameOver = overBox->parent();
  game->gameOverReason = reason;
  game->chooselevel = chooselevel;
  game->cam = cam;
  game->boardLevelText = boardLevel;
  game->backdrop = backdrop;
  BuildMenus(s, canvasObj, game);
  // In front of the chooser, whose video lock plays a video. The canvas's fit scales them.
  BuildAdPanels(s, canvasObj, debugBox, 1.0f);
  // Their starts read the advertising settings and make the service: held with it.
  if (options.adsLater) HoldAdParts(s, true);
  BuildTutorialCard(s, canvasObj, game, options.cards);
  // Over every panel, taking no taps.
  GameObject* noticeObj = s.CreateObject("Notice", canvasObj);
  Place(noticeObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -420, 0}, {900, 130});
  auto* noticePill = noticeObj->AddComponent<eng::UIImage>();
  noticePill->color = {0.05f, 0.05f, 0.08f, 0.9f};
  noticePill->cornerRadius = 65;
  noticePill->raycastTarget = false;
  noticeObj->AddComponent<Notice>()->label = Label(s, noticeObj, "Text", "", 46, {1, 1, 1, 1});
  noticeObj->SetActive(false);

  // The sound player and its sources.
  GameObject* audioObj = s.CreateObject("AudioManager");
  auto* audio = audioObj->AddComponent<AudioManager>();
  auto& res = eng::Resources::Instance();
  auto source = [&](const char* name, std::shared_ptr<const eng::AudioClip> clip, bool loop, float volume) {
    GameObject* o = s.CreateObject(name, audioObj);
    auto* src = o->AddComponent<eng::AudioSource>();
    src->clip = std::move(clip);
    src->loop = loop;
    src->volume = volume;
    return src;
  };
  audio->backgroundMusic = source("backgroundMusic", res.LoadClip("Music/s_conon_1"), true, 0.35f);
  audio->mapSound = source("mapSound", nullptr, true, 0.5f);
  audio->touchSound = source("touchSound", res.LoadClip("Sounds/touch"), false, 1);
  audio->cubeclick = source("cubeclick", res.LoadClip("Sounds/cubeclick"), false, 1);
  audio->victorySound = source("victorySound", res.LoadClip("Sounds/victory"), false, 1);
  audio->deathSound = source("deathSound", res.LoadClip("Sounds/death"), false, 1);
  audio->walldeathSound = source("walldeathSound", res.LoadClip("Sounds/walldeath"), false, 1);
  audio->bombdeathSound = source("bombdeathSound", res.LoadClip("Sounds/bombdeath"), false, 1);
  return scene;
}

bool WriteHeldMusic(bool all) {
  if (all) WriteHeldSounds();
  if (!HeldSounds().empty()) {
    WriteHeldSound();
    return true;
  }
  std::unique_ptr<MusicWriter>& held = HeldMusic();
  if (!held) return false;
  if (all) held->WriteAll();
  else held->WriteBar();
  if (held->done()) held.reset();
  return held != nullptr;
}

void StartHeldAds(eng::Scene& scene) {
  GameManage* game = FindGameManage(scene);
  if (!game || !game->adsLater) return;
  game->StartAds();
  HoldAdParts(scene, false);
}

void WriteHeldSounds() {
  while (!HeldSounds().empty()) WriteHeldSound();
}

GameManage* FindGameManage(eng::Scene& scene) { return scene.FindObjectOfType<GameManage>(true); }
MapScripts* FindMapScripts(eng::Scene& scene) { return scene.FindObjectOfType<MapScripts>(true); }
AudioManager* FindAudioManager(eng::Scene& scene) { return scene.FindObjectOfType<AudioManager>(true); }

}  // namespace setup
