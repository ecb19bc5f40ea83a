#include "services/Texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/Store.h"
#include "services/LanguageChoice.h"
#include "support/FreshLaunch.h"

namespace {

// The places "{0}", "{1}", ... a text holds, so both columns can be compared.
std::multiset<std::string> Places(const std::string& text) {
  std::multiset<std::string> out;
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '{' && text[i + 2] == '}') out.insert(text.substr(i, 3));
  return out;
}

struct LanguageGuard {
  texts::Language saved = texts::Current();
  ~LanguageGuard() { texts::SetLanguage(saved); }
};

}  // namespace

TEST(Texts, EveryRowHasBothColumnsWithTheSamePlacesAndAKeyOfItsOwn) {
  size_t count = 0;
  const texts::Row* rows = texts::Table(count);
  ASSERT_GT(count, 0u);
  std::set<std::string> keys;
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_TRUE(keys.insert(rows[i].key).second) << "a second row with this key";
    EXPECT_STRNE(rows[i].chinese, "");
    EXPECT_STRNE(rows[i].english, "");
    EXPECT_EQ(Places(rows[i].chinese), Places(rows[i].english));
    // Han characters are three UTF-8 bytes led by 0xE4..0xE9: an English text has none.
    EXPECT_EQ(std::string(rows[i].english).find_first_of("\xE4\xE5\xE6\xE7\xE8\xE9"), std::string::npos)
        << rows[i].english;
  }
}

TEST(Texts, TheLanguageChoosesTheColumnAndFormatFillsThePlaces) {
  LanguageGuard guard;
  texts::SetLanguage(texts::Language::Chinese);
  EXPECT_EQ(texts::Format("menu.chapter", {"3"}), "第3章");
  texts::SetLanguage(texts::Language::English);
  EXPECT_EQ(texts::Format("menu.chapter", {"3"}), "Chapter 3");
  // A place without an argument stays as written rather than reading past the list.
  EXPECT_EQ(texts::Format("menu.chapter", {}), "Chapter {0}");
}

TEST(Texts, AMissingKeyShowsItselfRatherThanABlank) {
  EXPECT_EQ(texts::Get("no.such.key"), "no.such.key");
}

TEST(Texts, LocalesPickTheLanguage) {
  struct Case {
    const char* tag;
    texts::Language want;
  } cases[] = {{"zh", texts::Language::Chinese},       {"zh-CN", texts::Language::Chinese},
               {"zh_TW.UTF-8", texts::Language::Chinese}, {"ZH-hk", texts::Language::Chinese},
               {"en-US", texts::Language::English},    {"zhx", texts::Language::English},
               {"", texts::Language::English},         {"C", texts::Language::English}};
  for (const Case& c : cases) EXPECT_EQ(texts::FromLocale(c.tag), c.want) << c.tag;
}

namespace {

// Starts and leaves as a fresh install: Chinese, an empty store.
class TextsKept : public ::testing::Test {
 protected:
  void SetUp() override { testlevels::FreshLaunch(); }
  void TearDown() override { testlevels::FreshLaunch(); }
};

TEST_F(TextsKept, ARowsTextInTheCurrentLanguageNamesItsKey) {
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

TEST_F(TextsKept, AStartTakesTheKeptChoiceElseTheSystemsLanguage) {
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
