#include "app/setup/LightModeMaterials.h"

#include <string>

#include "engine/Render.h"
#include "engine/Resources.h"

namespace {

eng::Material Look(std::string name, eng::Color color, float glow, const char* mark) {
  eng::Material m;
  m.name = std::move(name);
  m.color = color;
  m.decal = mark;
  // The lit camps glow a little, so that they read as lights even in shadow.
  m.emission = {color.r * glow, color.g * glow, color.b * glow, 1};
  return m;
}

}  // namespace

void RegisterLightModeMaterials() {
  struct Entry {
    const char* path;
    eng::Color color;
    float glow;
    const char* mark;  // on the top face, so that a camp reads without its colour
  };
  // Camp 2, the one a tap switches with camp 1, is the warm light; the others
  // are far apart in hue and in brightness.
  static const Entry kLooks[] = {
      {"Material/game2/dark", {0.16f, 0.17f, 0.21f, 1}, 0.0f, "dot"},
      {"Material/game2/cube1", {1.00f, 0.82f, 0.30f, 1}, 0.35f, "circle"},
      {"Material/game2/cube2", {0.30f, 0.80f, 0.95f, 1}, 0.25f, "bars"},
      {"Material/game2/cube3", {0.95f, 0.38f, 0.55f, 1}, 0.20f, "diamond"},
      {"Material/game2/cube4", {0.60f, 0.92f, 0.45f, 1}, 0.30f, "cross"},
  };
  eng::Resources& res = eng::Resources::Instance();
  for (const Entry& e : kLooks) {
    std::string path = e.path;
    res.AddMaterial(path, Look(path.substr(path.rfind('/') + 1), e.color, e.glow, e.mark));
  }
}
