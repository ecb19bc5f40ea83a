/*
 * Draws one tall PNG from real plays of a fixed level, rendered offscreen. Write opens a temporary
 * store, a hidden window and a renderer, then fills the sheet from top to bottom: the level at
 * rest, one strip of four frames for each entry of kStrips, and a row of camps from a small scene
 * built by hand. Each picture goes through the same draw helper and is copied into place by Blit.
 * The sessions share the GameData singleton, so they are made and drawn one after another.
 */
#include "app/platform/PieceSheet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/platform/DrawList.h"
#include "app/platform/Font.h"
#include "app/platform/Image.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/gl/GlRenderer.h"
#include "app/platform/sdl/SdlWindow.h"
#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "app/setup/TempStore.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"

#ifndef ARROWCUBES_SYSTEM_FONT
#define ARROWCUBES_SYSTEM_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace arrowcubes::platform {

namespace {

// Row 0: a right cube slides three cells into an up group. Row 2: a right cube
// against a down cube, a blocked tap. Row 4: a bomb among cubes. Row 6: a
// moving wall that runs over two cubes to the border.
constexpr const char* kLevel =
    "level\n"
    "r0,3,0,0,0,2,0,5\n"
    "r1,0,0,0,0,2,0,0\n"
    "r2,3,4,0,0,0,1,1\n"
    "r3,1,1,1,0,0,0,0\n"
    "r4,4,11,4,0,5,0,0\n"
    "r5,2,2,2,0,0,0,0\n"
    "r6,6:3,0,3,1,0,0,0";

constexpr int kOverW = 400, kOverH = 711;   // the level at rest
constexpr int kFrameW = 200, kFrameH = 356;  // one frame of a strip
constexpr int kSheetW = 4 * kFrameW;
constexpr int kCampsH = 170;  // the light mode's camps in a row

// The times must rise, because one session is stepped forward through all four frames and cannot
// go back.
struct Strip {
  const char* label;
  int row, col;            // the cell tapped once the board rests
  float times[4];          // seconds after the tap
};
constexpr Strip kStrips[] = {
    {"slide", 0, 0, {0.10f, 0.25f, 0.33f, 0.40f}},
    {"bump", 2, 0, {0.03f, 0.07f, 0.11f, 0.16f}},
    {"blast", 4, 1, {0.02f, 0.10f, 0.20f, 0.35f}},
    {"crush", 6, 0, {0.10f, 0.17f, 0.27f, 0.45f}},
};

// Tries the game's own font first, then the system one. If neither loads, the font stays unloaded
// and Write gives the renderer a null font.
void LoadFont(Font& font) {
  std::string why;
  for (const std::filesystem::path& p : {eng::Assets::Root() / "fonts" / "wqy-microhei.ttc",
                                         std::filesystem::path(ARROWCUBES_SYSTEM_FONT)}) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec) && font.LoadFile(p, 0, &why)) return;
  }
}

// GameData outlives a session, so it is reset before the new one is built; otherwise state from
// the previous play would carry over.
std::unique_ptr<setup::PlaySession> Session(int w, int h) {
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions o;
  o.screenWidth = w;
  o.screenHeight = h;
  o.levelText = kLevel;
  o.levelSource = "the sheet's level";
  return std::make_unique<setup::PlaySession>(o);
}

// Overwrites pixels, alpha included, and cuts off what passes the right or bottom edge. x0 and y0
// must not be negative.
void Blit(const Image& from, Image& to, int x0, int y0) {
  const int w = std::min(from.width, to.width - x0);
  for (int y = 0; y < from.height && y0 + y < to.height && w > 0; ++y)
    std::copy_n(&from.rgba[static_cast<size_t>(y) * from.width * 4], static_cast<size_t>(w) * 4,
                &to.rgba[(static_cast<size_t>(y0 + y) * to.width + x0) * 4]);
}

}  // namespace

const char* PieceSheet::LevelText() { return kLevel; }

int PieceSheet::Write(const std::filesystem::path& path, std::string* error) {
  setup::TempStore temp("arrowcubes-sheet");
  // Opened before any session exists, so that the plays use the temporary file as their store.
  eng::Store::Instance().Open(temp.file());
  // Declared before the renderer, so the window is destroyed after it.
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  try {
    SdlWindow::Options wo;
    wo.offscreen = true;
    wo.width = wo.height = 64;
    window = std::make_unique<SdlWindow>(wo);
    renderer = std::make_unique<GlRenderer>();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return 1;
  }
  Font font;
  LoadFont(font);
  renderer->SetFont(font.loaded() ? &font : nullptr);

  const int strips = static_cast<int>(std::size(kStrips));
  // 800 wide and 711 + 4 * 356 + 170 = 2305 high.
  Image sheet(kSheetW, kOverH + strips * kFrameH + kCampsH);
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    const uint8_t bg[4] = {28, 33, 43, 255};
    std::copy_n(bg, 4, &sheet.rgba[i]);
  }
  DrawList list;
  auto draw = [&](const eng::Scene& scene, int w, int h, const char* label) {
    // No audio output runs here, so the logged events are discarded before each picture.
    eng::AudioLog::Instance().Clear();
    SceneDrawList::Build(scene, list);
    if (label) {
      UIDraw d;
      d.kind = UIDraw::Kind::Text;
      d.rect = {6, static_cast<float>(h) - 30, static_cast<float>(w) - 12, 26};
      d.color = {1, 1, 1, 1};
      d.text = label;
      d.pixelSize = 22;
      d.align = eng::UIText::Align::Left;
      // Added after Build, so the label comes last in the list, behind the scene's own interface
      // entries.
      list.ui.push_back(d);
    }
    renderer->UseOffscreenTarget(w, h, 4);
    renderer->Draw(list);
    return renderer->ReadImage();
  };

  try {
    auto over = Session(kOverW, kOverH);
    if (!over->RunUntilPlayOpens() || !over->RunUntilRest()) throw std::runtime_error("the sheet's level does not open");
    // Drawn before the strips start, since each new session resets the shared GameData. The
    // picture is centred at x = (800 - 400) / 2 = 200.
    Blit(draw(over->scene(), kOverW, kOverH, nullptr), sheet, (kSheetW - kOverW) / 2, 0);
    for (int i = 0; i < strips; ++i) {
      const Strip& st = kStrips[i];
      auto s = Session(kFrameW, kFrameH);
      if (!s->RunUntilPlayOpens() || !s->RunUntilRest()) throw std::runtime_error("the sheet's level does not open");
      s->TapCell(st.row, st.col);
      double tapped = s->scene().time();
      // Each frame steps the game until its time after the tap is reached; the 1e-6 keeps rounding
      // from costing an extra step. The third frame of "blast" lands at x = 400, y = 711 + 2 * 356
      // = 1423.
      for (int f = 0; f < 4; ++f) {
        while (s->scene().time() - tapped + 1e-6 < st.times[f]) s->Step();
        Blit(draw(s->scene(), kFrameW, kFrameH, f == 0 ? st.label : nullptr), sheet, f * kFrameW, kOverH + i * kFrameH);
      }
    }
    // The light mode's camps, each with its mark, under that mode's lights.
    eng::Scene camps;
    camps.SetScreenSize(kSheetW, kCampsH);
    eng::GameObject* cam = camps.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // Looks straight down from above x = 3.2, the middle of five camps spaced 1.6 apart from 0 to
    // 6.4.
    cam->SetPosition({3.2f, 3.0f, 0});
    cam->SetRotation(eng::Quat::Euler(90, 0, 0));
    cam->AddComponent<eng::Camera>()->fieldOfView = setup::CameraFieldOfView();
    const eng::Vec3 angles[2] = {{60, 20, 0}, {120, 200, 0}};
    const float power[2] = {0.9f, 0.3f};
    for (int i = 0; i < 2; ++i) {
      eng::GameObject* l = camps.CreateObject("Light" + std::to_string(i + 2));
      l->SetRotation(eng::Quat::Euler(angles[i]));
      l->AddComponent<eng::Light>()->intensity = power[i];
    }
    const char* paths[] = {"Material/game2/dark", "Material/game2/cube1", "Material/game2/cube2",
                           "Material/game2/cube3", "Material/game2/cube4"};
    for (int i = 0; i < 5; ++i) {
      const eng::Material* m = eng::Resources::Instance().LoadMaterial(paths[i]);
      // A missing material ends the whole sheet with an error instead of leaving a camp out.
      if (!m) throw std::runtime_error(std::string("no material ") + paths[i]);
      eng::GameObject* o = camps.CreateObject("cube");
      o->SetPosition({1.6f * static_cast<float>(i), 0, 0});
      auto* r = o->AddComponent<eng::MeshRenderer>();
      r->SetMaterial(*m);
      eng::GameObject* ground = camps.CreateObject("ground");
      // The tile mesh has its face at +0.5, so at y = -1 the ground lies at -0.5, level with the
      // underside of a unit cube. Its width of 1.5 leaves 0.1 between neighbours.
      ground->SetPosition({1.6f * static_cast<float>(i), -1, 0});
      ground->SetLocalScale({1.5f, 1, 1.5f});
      auto* g = ground->AddComponent<eng::MeshRenderer>();
      g->SetMesh("tile");
      g->EditMaterial().color = {0.075f, 0.085f, 0.11f, 1};
    }
    Blit(draw(camps, kSheetW, kCampsH, "light-mode camps"), sheet, 0, kOverH + strips * kFrameH);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return 1;
  }
  return sheet.WritePng(path, error) ? 0 : 1;
}

}  // namespace arrowcubes::platform
