// The language switch of the settings: every text the scene holds, shown or
// hidden, changes at once, the choice is kept, and a second tap gives back
// the very texts of before.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "services/LanguageChoice.h"
#include "services/Texts.h"
#include "support/LevelText.h"
#include "support/MenuFixture.h"

namespace {

std::string PathOf(const eng::GameObject* o) {
  std::string out = o->name;
  for (const eng::GameObject* p = o->parent(); p; p = p->parent()) out = p->name + "/" + out;
  return out;
}

bool HasHan(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0xE4 && c <= 0xE9) return true;
  return false;
}

class LanguageSwitch : public MenuFixture {
 protected:
  const std::string kLevel = testlevels::Level(3, 3, {{1, 1, "3"}});

  // Every text of the scene by its object's path (templates and hidden panels too).
  std::map<std::string, std::string> AllTexts() {
    std::map<std::string, std::string> out;
    for (eng::UIText* t : scene().FindObjectsOfType<eng::UIText>(true)) out[PathOf(t->gameObject())] = t->text;
    return out;
  }
  // The text of the object at the end of `path` (or of its child), shown or not.
  std::string TextOf(const std::string& path, const char* child = "Text") {
    for (eng::UIText* t : scene().FindObjectsOfType<eng::UIText>(true))
      for (eng::GameObject* o = t->gameObject(); o; o = o->parent()) {
        std::string p = PathOf(o);
        if (p != path && !p.ends_with("/" + path)) continue;
        if (eng::GameObject* c = *child ? o->FindChild(child) : nullptr) o = c;
        auto* text = o->GetComponent<eng::UIText>();
        return text ? std::string(text->text) : "(no text)";
      }
    return "(no " + path + ")";
  }
  // The chapter page and the level page filled, as a player gets there.
  void FillTheChooser() {
    Click("menuBtn");
    Click("mode1");
    Click("chapterlist/1");
    Click("ReturnChapter");
    Click("CloseChoose");
  }
  void TapLanguage() {
    Click("settingopen");
    Click("Language");
    Click("CloseButton");
  }
};

TEST_F(LanguageSwitch, EveryTextChangesAtOnceAndBackAgain) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kLevel);
  FillTheChooser();
  const auto chinese = AllTexts();
  EXPECT_EQ(TextOf("menuBtn"), "菜单");
  EXPECT_EQ(TextOf("LevelText", ""), "关卡 1");

  TapLanguage();
  EXPECT_EQ(texts::Current(), texts::Language::English);
  EXPECT_EQ(eng::Store::Instance().GetInt(texts::kLanguageKey, -1), 1) << "the choice is kept";
  for (const auto& [path, text] : AllTexts()) EXPECT_FALSE(HasHan(text)) << path << " still shows " << text;
  EXPECT_EQ(TextOf("menuBtn"), "Menu");
  EXPECT_EQ(TextOf("LevelText", ""), "Level 1");
  EXPECT_EQ(TextOf("Language"), "English");
  EXPECT_EQ(TextOf("chapterlist/1", "Text"), "Chapter 1");

  // Lists filled after the switch speak it too.
  Click("menuBtn");
  Click("mode1");
  Click("chapterlist/1");
  ASSERT_TRUE(Shown("levellist/2"));
  EXPECT_EQ(TextOf("levellist/2", "Text2"), "Level 2");
  Click("ReturnChapter");
  Click("CloseChoose");

  TapLanguage();
  EXPECT_EQ(eng::Store::Instance().GetInt(texts::kLanguageKey, -1), 0);
  EXPECT_EQ(AllTexts(), chinese) << "Chinese again, word for word";
}

}  // namespace
