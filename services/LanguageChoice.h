// Which language the game speaks: the player's choice kept in the store, or
// at a first start the system's (the browser's) language.
#pragma once

#include <string_view>

#include "services/Texts.h"

namespace eng {
class Scene;
}

namespace texts {

// The store's key of the player's choice: 0 Chinese, 1 English.
inline constexpr const char* kLanguageKey = "language";

// The kept choice; without one, the language `systemTag` names ("en-US",
// "zh_CN.UTF-8"); a tag that names none ("", "C", "POSIX") leaves Chinese.
// A kept value that is neither is logged and passed over.
Language ChooseAtStart(std::string_view systemTag);

// The player's switch: the other language now, kept in the store, and every
// kept label of the scene shown again in it.
void SwitchLanguage(eng::Scene& scene);

}  // namespace texts
