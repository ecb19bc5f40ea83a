// The game in a web page. The page loads this module with the shipped files
// packed beside it; main mounts the browser's lasting storage, and once its
// files are read the game starts and the browser calls one frame at a time.
// What a page script or a test needs told (play open with the cells' points,
// the result panel, the first frame, the store written) goes to
// arrowcubesWeb.report as one JSON object each, in CSS pixels from the top left.
//
// The frame loop sleeps when nothing moves, nothing waits and no sound plays,
// and while the page is hidden; input, a new size or the page shown again
// wake it. Its clock stands still meanwhile, so the game goes on where it was.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/platform/Font.h"
#include "app/platform/FrontEnd.h"
#include "app/platform/PlayWatcher.h"
#include "app/platform/gl/GlRenderer.h"
#include "app/platform/web/FrameBench.h"
#include "app/platform/web/WebAudioOutput.h"
#include "app/platform/web/WebWindow.h"
#include "app/setup/Language.h"
#include "app/setup/MenuScene.h"
#include "app/setup/PlayScene.h"
#include "app/setup/UiPaths.h"
#include "board/LocalData.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Escape.h"
#include "engine/GameObject.h"
#include "engine/Haptics.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/WholeNumber.h"
#include "flow/GameData.h"
#include "services/Texts.h"

namespace arrowcubes::platform {
namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kStoreFile = "/persist/store.txt";
constexpr float kStep = 1.0f / 60;

// The store's own kind of JSON: one kind of it in the download, not two.
using Json = nlohmann::json;

void Report(const Json& report) {
  // A byte that is not UTF-8 (a name from a file) must not lose the report.
  const std::string text = report.dump(-1, ' ', false, Json::error_handler_t::replace);
  EM_ASM({ arrowcubesWeb.report(UTF8ToString($0)); }, text.c_str());
}

// A figure rounded to `decimals` places: the page needs no more.
double Rounded(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

void Fail(const std::string& why) {
  std::fprintf(stderr, "arrowcubes: %s\n", eng::EscapeBytes(why).c_str());
  Report({{"kind", "error"}, {"message", why}});
}

// The page's query, as key=value pairs.
std::map<std::string, std::string> Query() {
  char* raw = reinterpret_cast<char*>(EM_ASM_INT({ return allocateUTF8(location.search.substring(1)); }));
  std::string q = raw;
  std::free(raw);
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at <= q.size()) {
    size_t amp = q.find('&', at);
    if (amp == std::string::npos) amp = q.size();
    std::string part = q.substr(at, amp - at);
    size_t eq = part.find('=');
    if (!part.empty()) out[part.substr(0, eq)] = eq == std::string::npos ? "" : part.substr(eq + 1);
    at = amp + 1;
  }
  return out;
}

int IntOption(const std::map<std::string, std::string>& q, const std::string& key, int fallback, int lo, int hi) {
  auto it = q.find(key);
  if (it == q.end()) return fallback;
  int v = 0;
  const eng::WholeNumberFault fault = eng::ReadWholeNumber(it->second, v, lo, hi);
  if (fault != eng::WholeNumberFault::none) {
    Fail("page option " + key + ": " + eng::WholeNumberError(it->second, fault, lo, hi) + "; using " +
         std::to_string(fallback));
    return fallback;
  }
  return v;
}

// The shipped files hold the first screen's characters only; the page
// fetches the whole font after the first frame (TakeWholeFont).
void LoadFont(Font& font) {
  std::string why;
  try {
    if (font.Load(eng::Assets::ReadTextFile(eng::Assets::Root() / "fonts" / "first.ttf"), 0, &why)) {
      font.SetPartial(true);
      return;
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  Fail("no interface font (" + why + "); texts are not shown until the whole font comes");
}

struct Game {
  WebWindow window;
  // The plain program is built after the first frame, not before it.
  GlRenderer renderer{GlRenderer::Start::Quick};
  Font font;
  WebAudioOutput audio;
  std::unique_ptr<eng::Scene> scene;
  std::unique_ptr<FrontEnd> front;
  std::unique_ptr<PlayWatcher> watcher;
  bool toldFirst = false;
  bool laterIn = false;      // the shipped files fetched after the first frame
  bool showOnLater = false;  // the level to open is among them
  std::map<std::string, std::string> query;
  bool startedAds = false;
  uint64_t firstTurn = 0;  // the turn that drew the first frame
  bool toldIdle = false;
  Json toldUi;
  std::string toldLanguage;
  eng::ObjRef video;  // the rewarded video's panel: its countdown runs on game time
  bool running = true;
  std::map<std::string, double> startMs;
  double startedAt = 0;
  // Where the start's time goes, in milliseconds: for the first frame's measure.
  void Lap(const char* step) {
    const double now = emscripten_get_now();
    startMs[step] = Rounded(now - startedAt, 1);
    startedAt = now;
  }
  uint64_t turns = 0;
  long pump = 0;  // the sound's timer while the loop sleeps

  // The loop stops and its clock with it; what still sounds (the music) is
  // fed by a timer of its own, a few times a second rather than each frame.
  void Sleep() {
    if (!running) return;
    running = false;
    window.Freeze(true);
    emscripten_pause_main_loop();
    EM_ASM({ arrowcubesWeb.asleep = true; });
    if (audio.sounding() && !window.hidden() && !pump) pump = emscripten_set_interval(PumpSound, 50, this);
  }
  void Wake() {
    if (running || window.hidden()) return;
    StopPump();
    running = true;
    window.Freeze(false);
    emscripten_resume_main_loop();
    EM_ASM({ arrowcubesWeb.asleep = false; });
  }
  void StopPump() {
    if (pump) emscripten_clear_interval(pump);
    pump = 0;
  }
  static void PumpSound(void* self) {
    Game& g = *static_cast<Game*>(self);
    g.audio.Pump();
    if (!g.audio.sounding() || g.window.hidden()) g.StopPump();
  }
  bool Quiet() const { return front->idle() && !(video && video->activeInHierarchy()); }

  // The page's loading screen speaks the language the game speaks, next time too.
  void TellLanguage() {
    const char* now = setup::CurrentLanguageCode();
    if (toldLanguage == now) return;
    toldLanguage = now;
    EM_ASM({
      var code = UTF8ToString($0);
      document.documentElement.lang = code;
      try { localStorage.setItem('arrowcubes-lang', code); } catch (e) {}
    }, now);
  }

  // The controls that take a press now, and the texts shown, told again
  // whenever one appears, goes, moves or changes, so that a test can press
  // them where a player would and read what the player reads.
  void ReportUi() {
    Json now = Json::array(), shown = Json::array();
    for (const setup::UiEntry& e : setup::ListUi(*scene)) {
      if (e.text && !e.text->empty()) {
        // Where it is drawn too: its centre and size.
        Json t{{"path", e.path}, {"text", *e.text}};
        AddPoint(t, e.rect.center());
        t["w"] = Rounded(e.rect.w * window.cssWidth() / window.width(), 1);
        t["h"] = Rounded(e.rect.h * window.cssHeight() / window.height(), 1);
        shown.push_back(std::move(t));
      }
      if (!e.interactable || !setup::CentreOnScreen(*scene, e)) continue;
      Json control = {{"path", e.path}};
      AddPoint(control, setup::PressPoint(*scene, e));
      now.push_back(std::move(control));
    }
    Json told = {{"controls", std::move(now)}, {"texts", std::move(shown)}};
    if (told == toldUi) return;
    toldUi = told;
    told["kind"] = "ui";
    Report(told);
  }

  // The piece on a cell as a test looks for it: its code, its colour, and
  // where a corner of its top face is drawn (clear of an arrow's decal).
  void AddPiece(Json& out, int row, int col) const {
    SlidingCal* board = SlidingCal::GetInstance();
    out["code"] = board->maptype[row][col];
    eng::GameObject* piece = board->mapgo[row][col];
    std::vector<eng::MeshRenderer*> looks;
    if (piece) piece->GetComponentsInChildren(looks);
    if (!looks.empty()) {
      const eng::Color& k = looks[0]->material().color;
      out["color"] = {Rounded(k.r, 3), Rounded(k.g, 3), Rounded(k.b, 3)};
    }
    if (eng::Camera* cam = eng::Camera::Main(*scene)) {
      eng::Vec3 p = cam->WorldToScreenPoint({static_cast<float>(col) - 0.33f, 0.5f, -static_cast<float>(row) + 0.33f});
      AddPoint(out, {p.x, p.y}, "cornerX", "cornerY");
    }
  }

  void AddPoint(Json& out, eng::Vec2 p, const char* kx = "x", const char* ky = "y") const {
    out[kx] = Rounded(window.cssLeft() + p.x * window.cssWidth() / window.width(), 1);
    out[ky] = Rounded(window.cssTop() + (window.height() - p.y) * window.cssHeight() / window.height(), 1);
  }
};

Game* game = nullptr;

void Frame() {
  Game& g = *game;
  if (g.turns == 0) g.Lap("wait");
  // What the first frame did not wait for, in the next one (a task of its
  // own, so the browser shows the first frame before), before it takes a tap.
  if (g.toldFirst && !g.startedAds) {
    g.startedAds = true;
    setup::StartHeldAds(*g.scene);
  }
  // A tap taken while the sound effects are still held would play them silent.
  if (g.window.pending()) setup::WriteHeldSounds();
  g.front->RunFrame();
  ++g.turns;
  EM_ASM({
    arrowcubesWeb.turns = $0;
    arrowcubesWeb.drawn = $1;
    arrowcubesWeb.gameTime = $2;
  }, static_cast<double>(g.turns), static_cast<double>(g.front->framesDrawn()), g.scene->time());
  g.TellLanguage();
  if (!g.toldFirst && g.front->framesDrawn() >= 1) {
    g.toldFirst = true;
    g.firstTurn = g.turns;
    g.Lap("frame");
    Report({{"kind", "first-frame"},
            {"startMs", g.startMs},
            {"width", g.window.width()},
            {"height", g.window.height()},
            {"textsWaiting", static_cast<int>(g.font.textsWaited())}});
  }
  // From the frame after the first (the browser shows the first as its task
  // ends), a sound effect or a bar of the music a frame; the sound opens once
  // all is written, so none of it is ever heard half made.
  if (g.toldFirst && g.turns > g.firstTurn && !setup::WriteHeldMusic()) g.audio.Open();
  // Once a drawn frame, not once a step; nothing changes while the game idles.
  if (!g.front->idle() || !g.toldIdle) g.ReportUi();
  if (g.front->idle() != g.toldIdle) {
    g.toldIdle = g.front->idle();
    EM_ASM({ arrowcubesWeb.idle = !!$0; }, g.toldIdle ? 1 : 0);
  }
  if (g.Quiet()) {
    setup::WriteHeldMusic(true);  // the loop may sleep for long
    g.audio.Open();
    g.Sleep();
  }
}

// The browser's vibration: a light tick, a light and a medium knock, each its
// own short pattern. Browsers without it (iOS Safari) stay silent.
void Vibrate(eng::Haptics::Kind kind) {
  // A pulse, or a pulse, a pause and a pulse, in milliseconds.
  int pulse = 8, pause = 0;
  if (kind == eng::Haptics::Kind::LightImpact) pulse = 16;
  if (kind == eng::Haptics::Kind::MediumImpact) pulse = 24, pause = 40;
  EM_ASM({
    try {
      if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function")
        navigator.vibrate($1 > 0 ? [ $0, $1, $0 ] : $0);
    } catch (e) {}
  }, pulse, pause);
}

std::string BrowserLanguage() {
  char* raw = reinterpret_cast<char*>(EM_ASM_INT({ return allocateUTF8((navigator.languages && navigator.languages[0]) || navigator.language || ""); }));
  std::string out = raw;
  std::free(raw);
  return out;
}

// The play scene built and its first frame drawn.
void ShowGame(Game& g) {
  auto& q = g.query;
  setup::PlaySceneOptions o;
  o.seed = static_cast<uint64_t>(IntOption(q, "seed", 1, 0, 1 << 30));
  o.screenWidth = g.window.width();
  o.screenHeight = g.window.height();
  // A player meets the first-play cards; a test page asks for none with cards=0.
  o.cards = IntOption(q, "cards", 1, 0, 1) == 1;
  o.musicLater = true;
  o.adsLater = true;
  try {
    g.scene = setup::BuildPlayScene(o);
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  g.scene->Step(kStep);  // the level is built before the first frame is shown
  g.Lap("scene");
  for (const std::string& e : g.scene->errors()) Fail(e);
  g.front = std::make_unique<FrontEnd>(g.window, g.renderer, g.audio, *g.scene);
  g.watcher = std::make_unique<PlayWatcher>(*g.scene);
  g.watcher->onPlayOpen = [&g](int lvl, int rows, int cols,
                               const std::vector<PlayWatcher::CellPoint>& cells) {
    Json list = Json::array();
    for (const PlayWatcher::CellPoint& c : cells) {
      Json cell = {{"row", c.row}, {"col", c.col}};
      g.AddPoint(cell, c.screen);
      g.AddPiece(cell, c.row, c.col);
      list.push_back(std::move(cell));
    }
    Report(
        {{"kind", "play-open"}, {"level", lvl}, {"rows", rows}, {"cols", cols}, {"cells", std::move(list)}});
  };
  g.watcher->onResultPanel = [&g](const std::vector<PlayWatcher::ButtonPoint>& buttons) {
    Json list = Json::array();
    for (const PlayWatcher::ButtonPoint& b : buttons) {
      Json button = {{"name", b.name}};
      g.AddPoint(button, b.screen);
      list.push_back(std::move(button));
    }
    Report({{"kind", "result"}, {"buttons", std::move(list)}});
  };
  g.front->afterStep = [&g] { g.watcher->Check(); };
  // A phone turned sideways, or a browser window resized: the interface and the board fit again.
  g.front->afterResize = [&g] { setup::RefitScreen(*g.scene); };
  g.front->onBack = [&g] { setup::GoBack(*g.scene); };
  g.video = eng::ObjRef(g.scene->Find("AdVideo"));
  g.window.onWake = [&g] { g.Wake(); };
  g.window.onGesture = [&g] {
    setup::WriteHeldMusic(true);
    g.audio.Unlock();
  };
  g.window.onVisibility = [&g](bool hidden) {
    g.audio.Hold(hidden);
    if (hidden) {
      g.Sleep();
      g.StopPump();
    } else {
      g.Wake();
    }
  };
  EM_ASM({ arrowcubesWeb.asleep = false; });
  g.Lap("front");
  emscripten_set_main_loop(Frame, 0, 0);
  // The first frame now, not at the next animation frame: the browser shows
  // it as this task ends.
  Frame();
}

void StartGame() {
  auto q = Query();
  eng::Store::Instance().SetAfterWrite([](const std::filesystem::path&) { EM_ASM({ arrowcubesWeb.syncStore(); }); });
  eng::Store::Instance().Open(kStoreFile);
  std::string lang = q.count("lang") ? q["lang"] : "";
  if (!lang.empty() && !setup::IsLanguageCode(lang)) {
    Fail("page option lang=" + lang + " is not zh or en; the saved or the browser's language is used");
    lang.clear();
  }
  setup::StartLanguage(lang, BrowserLanguage());
  eng::Haptics::Instance().SetPlayer(Vibrate);
  const double began = emscripten_get_now();
  try {
    game = new Game();
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  Game& g = *game;
  g.window.HoldInput(true);  // a tap may open what the later files hold (TakeLater)
  g.startedAt = began;
  g.Lap("window");
  LoadFont(g.font);
  g.Lap("font");
  g.renderer.SetFont(g.font.loaded() ? &g.font : nullptr);

  if (q.count("bench")) {
    FrameBenchResult r = RunFrameBench(g.renderer, [] { return emscripten_get_now() / 1000.0; });
    Report({{"kind", "bench"},
            {"dropMs", r.dropMs},
            {"playMs", r.playMs},
            {"playLogicMs", r.playLogicMs},
            {"meshes", r.meshes},
            {"drawCalls", r.drawCalls}});
    return;
  }

  GameData::GetInstance()->Reset();
  int level = IntOption(q, "level", 0, 0, 100000);
  if (level > 0) GameData::GetInstance()->SetNowChooselevel(level);
  g.query = q;
  // A saved level past the first chapter comes with the later files.
  const GameData* state = GameData::GetInstance();
  const std::string opens = LocalData::PathFor(state->nowgamemode == 2 ? "map2" : "map", state->GetNowChooselevel());
  if (!g.laterIn && !eng::Assets::Exists(opens)) {
    g.showOnLater = true;
    EM_ASM({ arrowcubesWeb.fetchLater(); });
    return;
  }
  ShowGame(g);
}

// The later shipped files, written by the page into /assets (or not come:
// `came` false): the whole font, so the texts that waited for it are drawn
// in the next frame, and the later levels, so the taps held meanwhile are
// taken. Without them, texts show gaps where the first font lacks a
// character, and a level not there says so when it is opened.
void TakeLater(bool came) {
  if (!game || game->laterIn) return;
  Game& g = *game;
  g.laterIn = true;
  // The page has told why they did not come.
  bool ok = came;
  if (came) {
    std::string why;
    try {
      ok = g.font.Load(eng::Assets::ReadTextFile(eng::Assets::Root() / "fonts" / "ui.ttf"), 0, &why);
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (!ok) Fail("the whole interface font: " + why + "; some texts show gaps");
  }
  g.font.SetPartial(false);
  g.renderer.SetFont(g.font.loaded() ? &g.font : nullptr);
  Report({{"kind", "later-files"}, {"ok", ok ? 1 : 0}});
  g.window.HoldInput(false);
  if (g.showOnLater) {
    g.showOnLater = false;
    ShowGame(g);
    return;
  }
  WindowEvent redraw;
  redraw.kind = WindowEvent::Kind::Exposed;
  g.window.Push(redraw);
}

}  // namespace
}  // namespace arrowcubes::platform

// Called by the page once the lasting storage has been read into /persist.
extern "C" EMSCRIPTEN_KEEPALIVE void arrowcubes_web_start() { arrowcubes::platform::StartGame(); }

// Called by the page when the later shipped files are in /assets, or cannot be.
extern "C" EMSCRIPTEN_KEEPALIVE void arrowcubes_web_later(int came) { arrowcubes::platform::TakeLater(came != 0); }

// The notice of a store that cannot be saved, in the language of the moment.
extern "C" EMSCRIPTEN_KEEPALIVE const char* arrowcubes_web_unsaved_text() {
  return texts::Get("store.unsaved").c_str();
}

int main() {
  eng::Assets::SetRoot(arrowcubes::platform::kAssets);
  EM_ASM({ arrowcubesWeb.mountStore('/persist', function() { _arrowcubes_web_start(); }); });
  return 0;
}

#endif  // __EMSCRIPTEN__
