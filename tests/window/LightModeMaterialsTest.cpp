// The light-mode camps' looks, by the resource paths the camp cubes load.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/platform/SceneDrawList.h"
#include "app/setup/LightModeMaterials.h"
#include "engine/Resources.h"

namespace {

float Brightness(const eng::Material& m) {
  return 0.3f * (m.color.r + m.emission.r) + 0.59f * (m.color.g + m.emission.g) + 0.11f * (m.color.b + m.emission.b);
}

TEST(LightModeMaterials, EveryCampHasALookAndItsOwnMarkAndTheLitOnesOutshineTheDarkOne) {
  RegisterLightModeMaterials();
  RegisterLightModeMaterials();  // twice is harmless
  const eng::Material* dark = eng::Resources::Instance().LoadMaterial("Material/game2/dark");
  ASSERT_NE(dark, nullptr);
  // A mark on the top face of each camp, each a shape of its own, so that a
  // player tells the camps apart without their colours.
  std::set<std::string> marks{dark->decal};
  EXPECT_FALSE(dark->decal.empty());
  for (const char* path : {"Material/game2/cube1", "Material/game2/cube2", "Material/game2/cube3",
                           "Material/game2/cube4"}) {
    const eng::Material* m = eng::Resources::Instance().LoadMaterial(path);
    ASSERT_NE(m, nullptr) << path;
    EXPECT_GT(Brightness(*m), 2 * Brightness(*dark)) << path;
    EXPECT_FALSE(m->decal.empty()) << path;
    EXPECT_TRUE(marks.insert(m->decal).second) << path << " shares its mark " << m->decal;
    EXPECT_NE(arrowcubes::platform::SceneDrawList::DecalOf(m->decal), arrowcubes::platform::DecalKind::None) << path;
  }
}

}  // namespace
