// The light-mode camps' looks, by the resource paths the camp cubes load.
#include <gtest/gtest.h>

#include "app/setup/LightModeMaterials.h"
#include "engine/Resources.h"

namespace {

float Brightness(const eng::Material& m) {
  return 0.3f * (m.color.r + m.emission.r) + 0.59f * (m.color.g + m.emission.g) + 0.11f * (m.color.b + m.emission.b);
}

TEST(LightModeMaterials, EveryCampHasALookAndTheLitOnesOutshineTheDarkOne) {
  RegisterLightModeMaterials();
  RegisterLightModeMaterials();  // twice is harmless
  const eng::Material* dark = eng::Resources::Instance().LoadMaterial("Material/game2/dark");
  ASSERT_NE(dark, nullptr);
  for (const char* path : {"Material/game2/cube1", "Material/game2/cube2", "Material/game2/cube3",
                           "Material/game2/cube4"}) {
    const eng::Material* m = eng::Resources::Instance().LoadMaterial(path);
    ASSERT_NE(m, nullptr) << path;
    EXPECT_GT(Brightness(*m), 2 * Brightness(*dark)) << path;
    EXPECT_TRUE(m->decal.empty()) << path;
  }
}

}  // namespace
