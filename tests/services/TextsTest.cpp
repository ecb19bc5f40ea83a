// The text table: both columns of every row, the reverse look-up that lets a
// label keep its row, and the language a start picks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/Store.h"
#include "services/LanguageChoice.h"
#include "services/Texts.h"
#include "support/FreshLaunch.h"

namespace {

std::multiset<std::string> Places(std::string_view text) {
  std::multiset<std::string> out;
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '{' && text[i + 2] == '}') out.insert(std::string(text.substr(i, 3)));
  return out;
}

bool HasHan(std::string_view text) {
  // Han characters are three UTF-8 bytes led by 0xE4..0xE9.
  for (unsigned char c : text)
    if (c >= 0xE4 && c <= 0xE9) return true;
  return false;
}

class Texts : public ::testing::Test {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  void TearDown() override { testlevels::FreshLaunch(); }
};

TEST_F(Texts, EveryRowHasBothColumnsWithTheSamePlacesAndAKeyOfItsOwn) {
  size_t n = 0;
  const texts::Row* rows = texts::Table(n);
  std::set<std::string> keys;
  for (size_t i = 0; i < n; ++i) {
    const texts::Row& r = rows[i];
    SCOPED_TRACE(r.key);
    EXPECT_TRUE(keys.insert(r.key).second) << "a key twice";
    EXPECT_FALSE(std::string_view(r.chinese).empty());
    EXPECT_FALSE(std::string_view(r.english).empty());
    EXPECT_FALSE(HasHan(r.english)) << r.english;
    EXPECT_EQ(Places(r.chinese), Places(r.english));
  }
}

TEST_F(Texts, ARowsTextInTheCurrentLanguageNamesItsKey) {
  struct Case {
    texts::Language language;
    const char* text;
    const char* key;  // "" for none
  };
  const Case cases[] = {
      {texts::Language::Chinese, "菜单", "play.menu"},
      {texts::Language::English, "Menu", "play.menu"},
      {texts::Language::Chinese, "Menu", ""},  // the other column is not looked at
      {texts::Language::Chinese, "关卡 {0}", ""},  // a text with places is filled in, never given whole
      {texts::Language::Chinese, "1", ""},
      // Two rows, one wording in both languages: either row is right.
      {texts::Language::English, "Back", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    texts::SetLanguage(c.language);
    std::string_view key = texts::KeyOf(c.text);
    if (std::string_view(c.key) == "*") {
      ASSERT_FALSE(key.empty());
      EXPECT_EQ(texts::Get(key), c.text);
    } else {
      EXPECT_EQ(key, c.key);
    }
  }
}

TEST_F(Texts, AStartTakesTheKeptChoiceElseTheSystemsLanguage) {
  struct Case {
    int kept;  // -1: nothing kept
    const char* system;
    texts::Language want;
  };
  using L = texts::Language;
  const Case cases[] = {
      {-1, "en-US", L::English},     {-1, "zh-CN", L::Chinese},       {-1, "zh_TW.UTF-8", L::Chinese},
      {-1, "fr_FR.UTF-8", L::English}, {-1, "", L::Chinese},          {-1, "C", L::Chinese},
      {-1, "C.UTF-8", L::Chinese},   {-1, "POSIX", L::Chinese},       {0, "en-US", L::Chinese},
      {1, "zh-CN", L::English},      {7, "en-GB", L::English},        {7, "zh", L::Chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kept) + " " + c.system);
    eng::Store::Instance().DeleteAll();
    if (c.kept >= 0) eng::Store::Instance().SetInt(texts::kLanguageKey, c.kept);
    EXPECT_EQ(texts::ChooseAtStart(c.system), c.want);
    if (c.kept >= 0) {
      EXPECT_EQ(eng::Store::Instance().GetInt(texts::kLanguageKey), c.kept) << "a start writes nothing";
    }
  }
}

}  // namespace
