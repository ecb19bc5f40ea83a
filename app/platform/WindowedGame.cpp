#include "app/platform/WindowedGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/platform/Font.h"
#include "app/platform/FrontEnd.h"
#include "app/platform/PlayWatcher.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/gl/GlRenderer.h"
#include "app/platform/sdl/SdlAudioOutput.h"
#include "app/platform/sdl/SdlWindow.h"
#include "app/setup/MenuScene.h"
#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "app/setup/Language.h"
#include "app/setup/TempStore.h"
#include "app/setup/UiPaths.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"

#ifndef ARROWCUBES_SYSTEM_FONT
#define ARROWCUBES_SYSTEM_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace arrowcubes::platform {

namespace {

constexpr float kStep = 1.0f / 60;

// The interface font: the copy in the game's assets, else the system's.
void LoadFont(Font& font) {
  std::string why;
  for (const std::filesystem::path& p : {eng::Assets::Root() / "fonts" / "wqy-microhei.ttc",
                                         std::filesystem::path(ARROWCUBES_SYSTEM_FONT)}) {
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) continue;
    if (font.LoadFile(p, 0, &why)) return;
  }
  eng::Log::Write("text: no interface font (" + (why.empty() ? std::string("fonts-wqy-microhei is not installed") : why) +
                  "); texts are not shown");
}

// The game state of a fresh launch on the level asked for, and the scene's options.
setup::PlaySceneOptions SceneOptions(const GameLaunch& launch, int width, int height) {
  GameData::GetInstance()->Reset();
  GameData::GetInstance()->SetGameMode(launch.mode);
  if (launch.level > 0) GameData::GetInstance()->SetNowChooselevel(launch.level);
  setup::PlaySceneOptions o;
  o.seed = launch.seed;
  o.screenWidth = width;
  o.screenHeight = height;
  o.cards = launch.cards;
  if (launch.levelFile) {
    o.levelText = eng::Assets::ReadTextFile(*launch.levelFile);
    o.levelSource = *launch.levelFile;
  }
  return o;
}

// The first frame builds the level. A level that does not build ends the run
// with the builder's message when the level file came from the command line,
// or always for a picture; the game itself goes on with what was built.
bool BuildFailed(const GameLaunch& launch, const eng::Scene& scene, bool always) {
  if ((!launch.levelFile && !always) || scene.errors().empty()) return false;
  std::fprintf(stderr, "arrowcubes: %s\n", scene.errors().back().c_str());
  return true;
}

void PrintPlayOpen(const SdlWindow& window, int level, int rows, int cols,
                   const std::vector<PlayWatcher::CellPoint>& cells) {
  // Window points from the top left, as a pointer tool wants them.
  float sx = static_cast<float>(window.width()) / static_cast<float>(std::max(1, window.pointWidth()));
  float sy = static_cast<float>(window.height()) / static_cast<float>(std::max(1, window.pointHeight()));
  std::printf("play open: level %d, %d rows, %d cols\n", level, rows, cols);
  for (const auto& c : cells)
    std::printf("cell %d %d: %d %d\n", c.row, c.col, static_cast<int>(c.screen.x / sx),
                static_cast<int>((static_cast<float>(window.height()) - c.screen.y) / sy));
  std::fflush(stdout);
}

// The controls that take a press now, each where a press lands, and the
// elements that show a text, each at its centre ("text PATH: X Y"), in window
// points from the top left; told again whenever one of them appears, goes or moves.
void PrintUi(const SdlWindow& window, const eng::Scene& scene, std::string& told) {
  float sx = static_cast<float>(window.width()) / static_cast<float>(std::max(1, window.pointWidth()));
  float sy = static_cast<float>(window.height()) / static_cast<float>(std::max(1, window.pointHeight()));
  std::string now;
  for (const setup::UiEntry& e : setup::ListUi(scene)) {
    if (!setup::CentreOnScreen(scene, e)) continue;
    eng::Vec2 p = setup::PressPoint(scene, e);
    const std::string at = std::to_string(static_cast<int>(p.x / sx)) + " " +
                           std::to_string(static_cast<int>((static_cast<float>(window.height()) - p.y) / sy)) + "\n";
    if (e.interactable) now += "ui " + e.path + ": " + at;
    if (e.text && !e.text->empty()) now += "text " + e.path + ": " + at;
  }
  if (now == told) return;
  told = now;
  std::printf("ui shown\n%s", now.c_str());
  std::fflush(stdout);
}

}  // namespace

int WindowedGame::Run(const GameLaunch& launch) {
  if (!launch.store.empty()) eng::Store::Instance().Open(launch.store);
  setup::StartLanguage(launch.lang, setup::SystemLocale());
  // The font and the level are made on two more threads while the shaders are
  // built, a good part of the wait for the first frame. Nothing of the game
  // runs until all three are done, so the game is the same.
  struct Made {
    int width = 0, height = 0;
    std::unique_ptr<eng::Scene> scene;
    std::string error;
  };
  auto make = [&launch](Made& m) {
    try {
      m.scene = setup::BuildPlayScene(SceneOptions(launch, m.width, m.height));
      m.scene->Step(kStep);  // the level is built before the first frame is shown
    } catch (const std::exception& e) {
      m.scene.reset();
      m.error = e.what();
    }
  };
  std::unique_ptr<SdlWindow> window;
  try {
    SdlWindow::Options wo;
    wo.width = launch.windowWidth;
    wo.height = launch.windowHeight;
    wo.fullscreen = launch.fullscreen;
    window = std::make_unique<SdlWindow>(wo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arrowcubes: %s\n", e.what());
    return 1;
  }
  Font font;
  Made made;
  made.width = window->width();
  made.height = window->height();
  std::thread fontMaker([&] {
    LoadFont(font);
    // The glyphs of the first frame's label ("关卡 N"), made here rather than in that frame.
    if (font.loaded()) font.Layout("关卡 0123456789", 32, {0, 0, 4096, 64}, eng::UIText::Align::Left);
  });
  std::thread maker([&] { make(made); });
  std::unique_ptr<GlRenderer> renderer;
  try {
    renderer = std::make_unique<GlRenderer>(GlRenderer::Start::Quick);
  } catch (const std::exception& e) {
    maker.join();
    fontMaker.join();
    std::fprintf(stderr, "arrowcubes: %s\n", e.what());
    return 1;
  }
  maker.join();
  fontMaker.join();
  renderer->SetFont(font.loaded() ? &font : nullptr);
  SdlAudioOutput audio;
  if (!made.scene) {
    std::fprintf(stderr, "arrowcubes: %s\n", made.error.c_str());
    return 2;
  }
  std::unique_ptr<eng::Scene> scene = std::move(made.scene);
  if (BuildFailed(launch, *scene, false)) return 2;
  FrontEnd front(*window, *renderer, audio, *scene);
  PlayWatcher watcher(*scene);
  if (launch.printCellPixels) {
    watcher.onPlayOpen = [&](int level, int rows, int cols, const std::vector<PlayWatcher::CellPoint>& cells) {
      PrintPlayOpen(*window, level, rows, cols, cells);
    };
    watcher.onResultPanel = [&](const std::vector<PlayWatcher::ButtonPoint>& buttons) {
      float sx = static_cast<float>(window->width()) / static_cast<float>(std::max(1, window->pointWidth()));
      float sy = static_cast<float>(window->height()) / static_cast<float>(std::max(1, window->pointHeight()));
      std::printf("result panel shown\n");
      for (const auto& b : buttons)
        std::printf("button %s: %d %d\n", b.name.c_str(), static_cast<int>(b.screen.x / sx),
                    static_cast<int>((static_cast<float>(window->height()) - b.screen.y) / sy));
      std::fflush(stdout);
    };
  }
  front.afterResize = [&] { setup::RefitScreen(*scene); };
  front.onBack = [&] { setup::GoBack(*scene); };
  std::string shownUi;
  front.afterStep = [&] {
    watcher.Check();
    if (launch.printUiPixels) PrintUi(*window, *scene, shownUi);
  };
  bool toldFirst = false;
  for (int turns = 1; front.RunFrame(); ++turns) {
    if (launch.printFirstFrame && !toldFirst && front.framesDrawn() >= 1) {
      toldFirst = true;
      std::printf("first frame shown at %.6f s\n",
                  std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
      std::fflush(stdout);
    }
    if (launch.maxFrames > 0 && turns >= launch.maxFrames) break;
  }
  return 0;
}

int WindowedGame::Screenshot(const GameLaunch& launch) {
  // A picture never touches the player's progress: a store of its own unless one is named.
  setup::TempStore temp("arrowcubes-shot");
  eng::Store::Instance().Open(launch.store.empty() ? temp.file() : launch.store);
  setup::StartHeadlessLanguage(launch.lang);
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  try {
    SdlWindow::Options wo;
    wo.offscreen = true;
    wo.width = 64;
    wo.height = 64;
    window = std::make_unique<SdlWindow>(wo);
    renderer = std::make_unique<GlRenderer>();
    renderer->UseOffscreenTarget(launch.screenWidth, launch.screenHeight, 4);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arrowcubes: %s\n", e.what());
    return 1;
  }
  Font font;
  LoadFont(font);
  renderer->SetFont(font.loaded() ? &font : nullptr);

  std::unique_ptr<setup::PlaySession> session;
  try {
    session = std::make_unique<setup::PlaySession>(SceneOptions(launch, launch.screenWidth, launch.screenHeight), kStep);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arrowcubes: %s\n", e.what());
    return 2;
  }
  eng::Scene* scene = &session->scene();
  session->Step();
  if (BuildFailed(launch, *scene, true)) return 2;
  if (launch.seconds < 0 || !launch.taps.empty() || launch.zoom != 1) {
    if (!session->RunUntilPlayOpens(launch.maxSeconds)) {
      std::fprintf(stderr, "arrowcubes: play did not open within %g seconds\n", launch.maxSeconds);
      return 2;
    }
  }
  if (launch.zoom != 1) session->ZoomAtCell(launch.zoomRow, launch.zoomCol, launch.zoom);
  // Taps as in a headless run: each when the board rests, or at its time
  // after play opened; with --seconds the picture is taken at that time,
  // whatever is still moving, and later taps are not made.
  double opened = scene->time();
  auto due = [&] { return launch.seconds >= 0 && scene->time() + 1e-6 >= launch.seconds; };
  for (const GameLaunch::Tap& tap : launch.taps) {
    if (tap.at >= 0)
      while (!due() && scene->time() - opened + 1e-6 < tap.at) session->Step();
    else
      session->RunUntilRest(launch.maxSeconds);
    if (due()) break;
    if (tap.uiPath.empty()) {
      session->TapCell(tap.row, tap.col);
      continue;
    }
    std::optional<setup::UiEntry> e = setup::FindUi(*scene, tap.uiPath);
    if (!e) {
      std::fprintf(stderr, "arrowcubes: --click %s: no shown interface element on that path\n", tap.uiPath.c_str());
      return 2;
    }
    scene->input().QueueTap(setup::PressPoint(*scene, *e));
    session->Step();
  }
  if (launch.seconds < 0 && !launch.taps.empty()) session->RunUntilRest(launch.maxSeconds);
  while (launch.seconds >= 0 && !due()) session->Step();
  eng::AudioLog::Instance().Clear();
  DrawList list;
  SceneDrawList::Build(*scene, list);
  renderer->Draw(list);
  Image image = renderer->ReadImage();
  std::string error;
  if (image.rgba.empty() || !image.WritePng(launch.screenshot, &error)) {
    std::fprintf(stderr, "arrowcubes: %s\n", error.empty() ? "cannot read back the frame" : error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace arrowcubes::platform
