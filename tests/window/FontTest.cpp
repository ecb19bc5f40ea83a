// The interface font: the glyphs the game shows, placed where the text's
// alignment says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "app/platform/Font.h"
#include "engine/Assets.h"
#include "services/Texts.h"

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

// The web page's first font is cut to the first screen; the whole one comes
// later. Until then a text needing a character the first lacks is not drawn
// at all (never drawn with a gap), and bytes that are no font leave the
// font in place.
TEST_F(FontTest, APartialFontHoldsBackATextItCannotDrawWhole) {
  const std::string bytes = eng::Assets::ReadTextFile(ARROWCUBES_TEST_FONT);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  stbtt_fontinfo info;
  ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
  // A character the font lacks, in UTF-8.
  std::string lacking;
  for (const auto& [cp, utf8] : {std::pair<int, const char*>{0x1F600, "\xF0\x9F\x98\x80"}, {0xE000, "\xEE\x80\x80"}})
    if (lacking.empty() && stbtt_FindGlyphIndex(&info, cp) == 0) lacking = utf8;
  if (lacking.empty()) GTEST_SKIP() << "the test font has every character tried";
  const eng::Rect r{0, 0, 1000, 100};
  const std::string needy = "关卡\n1" + lacking;

  font.SetPartial(true);
  EXPECT_EQ(font.Layout("关卡 1", 40, r, Align::Left).size(), 3u);
  EXPECT_EQ(font.textsWaited(), 0u);
  EXPECT_TRUE(font.Layout(needy, 40, r, Align::Left).empty()) << "a partial font drew a text with a gap";
  EXPECT_EQ(font.textsWaited(), 1u);

  std::string error;
  EXPECT_FALSE(font.Load("no font came", 0, &error));
  EXPECT_TRUE(font.loaded()) << "bytes that are no font dropped the font in place";
  EXPECT_EQ(font.Layout("关卡 1", 40, r, Align::Left).size(), 3u);

  // The whole font in: the text is drawn, the character it still lacks a gap.
  ASSERT_TRUE(font.Load(bytes, 0, &error)) << error;
  font.SetPartial(false);
  EXPECT_EQ(font.Layout(needy, 40, r, Align::Left).size(), 3u);
  EXPECT_EQ(font.textsWaited(), 1u);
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

// The font makes its glyph images with fewer steps than the library does;
// they must be the library's own, byte for byte, for every character the
// game shows in either language.
TEST_F(FontTest, GlyphImagesAreTheLibrarysOwn) {
  const std::string bytes = eng::Assets::ReadTextFile(ARROWCUBES_TEST_FONT);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  stbtt_fontinfo info;
  ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
  const float scale = stbtt_ScaleForPixelHeight(&info, Font::kBasePixels);
  std::set<uint32_t> chars;
  for (uint32_t c = 0x21; c < 0x7F; ++c) chars.insert(c);
  size_t rows = 0;
  const texts::Row* table = texts::Table(rows);
  for (size_t r = 0; r < rows; ++r)
    for (const char* t : {table[r].chinese, table[r].english})
      for (uint32_t c : Font::DecodeUtf8(t)) chars.insert(c);
  int compared = 0;
  for (uint32_t c : chars) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    if (index == 0) continue;
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* want = stbtt_GetGlyphSDF(&info, scale, index, Font::kPadding, 128, 128.0f / Font::kPadding,
                                            &w, &h, &xo, &yo);
    if (!want) continue;
    std::string one;  // the character in UTF-8
    const int tail = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const uint32_t lead[4] = {0, 0xC0, 0xE0, 0xF0};
    one += static_cast<char>(lead[tail] | (c >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k) one += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    const auto quads = font.Layout(one, Font::kBasePixels, {0, 0, 100, 100}, Align::Left);
    ASSERT_EQ(quads.size(), 1u) << "U+" << std::hex << c;
    const int ax = static_cast<int>(std::lround(quads[0].u0 * Font::kAtlasSize));
    const int ay = static_cast<int>(std::lround(quads[0].v0 * Font::kAtlasSize));
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differ += font.atlas()[static_cast<size_t>(ay + y) * Font::kAtlasSize + ax + x] != want[y * w + x];
    stbtt_FreeSDF(want, nullptr);
    EXPECT_EQ(differ, 0) << "U+" << std::hex << c << ": pixels unlike the library's";
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
