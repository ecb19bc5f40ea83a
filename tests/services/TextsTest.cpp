#include "services/Texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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
