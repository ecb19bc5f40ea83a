// The game in a web page. The page loads this module with the shipped files
// packed beside it; main mounts the browser's lasting storage, and once its
// files are read the game starts and the browser calls one frame at a time.
// What a page script or a test needs told (play open with the cells' points,
// the result panel, the first frame, the store written) goes to
// arrowcubesWeb.report as one JSON object each, in CSS pixels from the top left.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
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
#include "app/setup/MenuScene.h"
#include "app/setup/PlayScene.h"
#include "app/setup/UiPaths.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Escape.h"
#include "engine/GameObject.h"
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

using Json = nlohmann::ordered_json;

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

void LoadFont(Font& font) {
  std::string why;
  try {
    if (font.Load(eng::Assets::ReadTextFile(eng::Assets::Root() / "fonts" / "ui.ttf"), 0, &why)) return;
  } catch (const std::exception& e) {
    why = e.what();
  }
  Fail("no interface font (" + why + "); texts are not shown");
}

struct Game {
  WebWindow window;
  GlRenderer renderer;
  Font font;
  WebAudioOutput audio;
  std::unique_ptr<eng::Scene> scene;
  std::unique_ptr<FrontEnd> front;
  std::unique_ptr<PlayWatcher> watcher;
  bool toldFirst = false;
  bool toldIdle = false;
  Json toldUi;

  // The controls that take a press now, told again whenever one appears, goes
  // or moves, so that a test can press them where a player would.
  void ReportUi() {
    Json now = Json::array();
    for (const setup::UiEntry& e : setup::ListUi(*scene)) {
      if (!e.interactable || !setup::CentreOnScreen(*scene, e)) continue;
      Json control = {{"path", e.path}};
      AddPoint(control, setup::PressPoint(*scene, e));
      now.push_back(std::move(control));
    }
    if (now == toldUi) return;
    toldUi = now;
    Report({{"kind", "ui"}, {"controls", std::move(now)}});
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
      const eng::Color& k = looks[0]->material.color;
      out["color"] = {Rounded(k.r, 3), Rounded(k.g, 3), Rounded(k.b, 3)};
    }
    if (eng::Camera* cam = eng::Camera::Main(*scene)) {
      eng::Vec3 p = cam->WorldToScreenPoint({static_cast<float>(col) - 0.33f, 0.5f, -static_cast<float>(row) + 0.33f});
      AddPoint(out, {p.x, p.y}, "cornerX", "cornerY");
    }
  }

  void AddPoint(Json& out, eng::Vec2 p, const char* kx = "x", const char* ky = "y") const {
    out[kx] = Rounded(p.x * window.cssWidth() / window.width(), 1);
    out[ky] = Rounded((window.height() - p.y) * window.cssHeight() / window.height(), 1);
  }
};

Game* game = nullptr;

void Frame() {
  Game& g = *game;
  g.front->RunFrame();
  if (!g.toldFirst && g.front->framesDrawn() >= 1) {
    g.toldFirst = true;
    Report({{"kind", "first-frame"}, {"width", g.window.width()}, {"height", g.window.height()}});
  }
  // Once a drawn frame, not once a step; nothing changes while the game idles.
  if (!g.front->idle() || !g.toldIdle) g.ReportUi();
  if (g.front->idle() != g.toldIdle) {
    g.toldIdle = g.front->idle();
    EM_ASM({ arrowcubesWeb.idle = !!$0; }, g.toldIdle ? 1 : 0);
  }
}

void StartGame() {
  auto q = Query();
  eng::Store::Instance().SetAfterWrite([](const std::filesystem::path&) { EM_ASM({ arrowcubesWeb.syncStore(); }); });
  eng::Store::Instance().Open(kStoreFile);
  try {
    game = new Game();
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  Game& g = *game;
  LoadFont(g.font);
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
  setup::PlaySceneOptions o;
  o.seed = static_cast<uint64_t>(IntOption(q, "seed", 1, 0, 1 << 30));
  o.screenWidth = g.window.width();
  o.screenHeight = g.window.height();
  // A player meets the first-play cards; a test page asks for none with cards=0.
  o.cards = IntOption(q, "cards", 1, 0, 1) == 1;
  try {
    g.scene = setup::BuildPlayScene(o);
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  g.scene->Step(kStep);  // the level is built before the first frame is shown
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
  emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace
}  // namespace arrowcubes::platform

// Called by the page once the lasting storage has been read into /persist.
extern "C" EMSCRIPTEN_KEEPALIVE void arrowcubes_web_start() { arrowcubes::platform::StartGame(); }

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
