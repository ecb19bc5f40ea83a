// The interface font: the glyphs the game shows, placed where the text's
// alignment says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/platform/Font.h"
#include "engine/Assets.h"

namespace {

using arrowcubes::platform::Font;
using Align = eng::UIText::Align;

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(ARROWCUBES_TEST_FONT)) GTEST_SKIP() << "no font at " << ARROWCUBES_TEST_FONT;
    std::string error;
    ASSERT_TRUE(font.Load(eng::Assets::ReadTextFile(ARROWCUBES_TEST_FONT), 0, &error)) << error;
  }
  static float MinX(const std::vector<Font::Quad>& q) {
    float m = 1e9f;
    for (auto& g : q) m = std::min(m, g.x0);
    return m;
  }
  static float MaxX(const std::vector<Font::Quad>& q) {
    float m = -1e9f;
    for (auto& g : q) m = std::max(m, g.x1);
    return m;
  }
  Font font;
};

TEST_F(FontTest, HasEveryCharacterOfTheLabels) {
  // Seven characters that are not blanks: each must come with an image.
  EXPECT_EQ(font.Layout("关卡 第1章 2关", 40, {0, 0, 1000, 100}, Align::Center).size(), 7u);
  EXPECT_EQ(font.Layout("0123456789", 40, {0, 0, 1000, 100}, Align::Center).size(), 10u);
}

TEST_F(FontTest, PlacesALineByItsAlignment) {
  eng::Rect r{100, 50, 600, 80};
  auto left = font.Layout("关卡 12", 40, r, Align::Left);
  auto centre = font.Layout("关卡 12", 40, r, Align::Center);
  auto right = font.Layout("关卡 12", 40, r, Align::Right);
  float width = font.LineWidth("关卡 12", 40);
  EXPECT_GT(width, 100);
  EXPECT_NEAR(MinX(left), 100, 6);
  EXPECT_NEAR(MaxX(right), 700, 6);
  EXPECT_NEAR((MinX(centre) + MaxX(centre)) / 2, 400, 6);
  // Vertically about the middle of the rectangle.
  for (auto& q : centre) {
    EXPECT_GT(q.y0, 50 - 4);
    EXPECT_LT(q.y1, 130 + 4);
  }
  // Twice the size, twice the width.
  EXPECT_NEAR(font.LineWidth("关卡 12", 80), 2 * width, 0.01);
}

TEST_F(FontTest, LinesStackDownward) {
  auto two = font.Layout("1\n2", 40, {0, 0, 100, 200}, Align::Center);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_GT(two[0].y0, two[1].y1 - 1);
  EXPECT_NEAR(two[0].y0 - two[1].y0, font.LineHeight(40), 1);
}

TEST_F(FontTest, TheAtlasChangesOnlyForNewGlyphs) {
  font.Layout("第", 40, {0, 0, 100, 100}, Align::Center);
  uint64_t v = font.atlasVersion();
  size_t n = font.glyphCount();
  font.Layout("第第", 90, {0, 0, 100, 100}, Align::Left);
  EXPECT_EQ(font.atlasVersion(), v);
  EXPECT_EQ(font.glyphCount(), n);
  font.Layout("章", 40, {0, 0, 100, 100}, Align::Center);
  EXPECT_NE(font.atlasVersion(), v);
}

TEST(FontLoad, BytesThatAreNoFontAreRefused) {
  Font font;
  std::string error;
  EXPECT_FALSE(font.Load("this is not a font file", 0, &error));
  EXPECT_NE(error.find("no font face 0"), std::string::npos) << error;
  EXPECT_FALSE(font.loaded());
  EXPECT_TRUE(font.Layout("1", 40, {0, 0, 10, 10}, Align::Center).empty());
}

TEST(FontUtf8, DecodesAndReplacesBrokenBytes) {
  EXPECT_EQ(Font::DecodeUtf8("a关"), (std::vector<uint32_t>{'a', 0x5173}));
  EXPECT_EQ(Font::DecodeUtf8("\xE5\x85"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
