/*
 * Registers two templates, the camp cube and the backdrop, and then links them with the scene's
 * objects in the MapGame2 on the map. Materials come first, because the cube template copies the
 * dark one while it is being made.
 */
#include "app/setup/LightModeScene.h"

#include <memory>

#include "app/setup/LightModeMaterials.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "lightmode/CubeChange.h"
#include "lightmode/MapGame2.h"

namespace setup {

namespace {

constexpr const char* kCubePath = "Templates/lightcube";
constexpr const char* kBackdropPath = "Templates/lightbackdrop";

eng::GameObject* Template(const char* path) {
  // The builder's fields take a mutable pointer, so the const is cast away; what comes back is the
  // shared template itself, not a copy.
  return const_cast<eng::GameObject*>(eng::Resources::Instance().LoadTemplate(path));
}

void RegisterTemplates() {
  auto& res = eng::Resources::Instance();
  RegisterLightModeMaterials();
  // The guard keeps the first template when a scene is set up again.
  if (!res.HasTemplate(kCubePath)) {
    auto cube = std::make_unique<eng::GameObject>("lightcube");
    cube->layer = eng::layers::kDefault;
    // Nearly a whole cell: a tap between two cubes hits neither.
    auto* box = cube->AddComponent<eng::BoxCollider>();
    box->size = {0.96f, 0.96f, 0.96f};
    auto* camp = cube->AddComponent<CubeChange>();
    auto* look = cube->AddComponent<eng::MeshRenderer>();
    look->SetMesh("cube");
    if (const eng::Material* dark = res.LoadMaterial("Material/game2/dark")) look->SetMaterial(*dark);
    eng::GameObject* raw = res.AddTemplate(kCubePath, std::move(cube));
    // The component points at its own object. The pointer comes from AddTemplate, as `cube` is
    // empty after the move.
    camp->cube = raw;
  }
  if (!res.HasTemplate(kBackdropPath)) {
    // A wide floor far below the board, beneath the depth a removed cube falls
    // to, so that the fall is seen against it; no collision shape, so taps pass.
    auto back = std::make_unique<eng::GameObject>("bgcube");
    back->SetLocalPosition({10, -20, -10});
    back->SetLocalScale({400, 1, 400});
    auto* look = back->AddComponent<eng::MeshRenderer>();
    look->SetMesh("cube");
    look->EditMaterial().name = "backdrop";
    look->EditMaterial().color = {0.07f, 0.08f, 0.12f, 1};
    res.AddTemplate(kBackdropPath, std::move(back));
  }
}

}  // namespace

void SetUpLightMode(eng::GameObject* map, eng::GameObject* grounds,
                    const std::array<eng::GameObject*, 4>& lights, const PlaySceneOptions& options) {
  RegisterTemplates();
  MapGame2* builder = map->GetComponent<MapGame2>();
  // Reuses a builder already on the map, so a repeated call refreshes its links and adds no second
  // one.
  if (!builder) builder = map->AddComponent<MapGame2>();
  builder->grounds = grounds;
  builder->wall = Template(kCubePath);
  builder->bgcube = Template(kBackdropPath);
  for (size_t i = 0; i < lights.size(); ++i) builder->camlight[i] = lights[i];
  // Without a level text the builder keeps the text and source it has. A text with no source named
  // is reported as "level file".
  if (options.levelText) {
    builder->levelText = options.levelText;
    builder->levelSource = options.levelSource.empty() ? "level file" : options.levelSource;
  }
}

MapGame2* FindMapGame2(eng::Scene& scene) { return scene.FindObjectOfType<MapGame2>(true); }

}  // namespace setup
