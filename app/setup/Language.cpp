/*
 * Turns language codes into the setting of the texts service and back, for a player's start and
 * for a headless one.
 */
#include "app/setup/Language.h"

#include <cstdlib>

#include "services/LanguageChoice.h"
#include "services/Texts.h"

namespace setup {

bool IsLanguageCode(std::string_view code) { return code == "zh" || code == "en"; }

namespace {

// Anything but "en" gives Chinese, an empty or unknown code included; a caller that must tell them
// apart asks IsLanguageCode first.
texts::Language FromCode(std::string_view code) {
  return code == "en" ? texts::Language::English : texts::Language::Chinese;
}

}  // namespace

void StartLanguage(std::string_view code, std::string_view systemTag) {
  texts::SetLanguage(IsLanguageCode(code) ? FromCode(code) : texts::ChooseAtStart(systemTag));
}

const char* CurrentLanguageCode() { return texts::Current() == texts::Language::English ? "en" : "zh"; }

std::string_view SystemLocale() {
  // An empty variable counts as unset: with LC_ALL empty and LANG "en_US", the answer is "en_US".
  // The view points into the environment, so it should be used before that is changed.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

void StartHeadlessLanguage(std::string_view code) { texts::SetLanguage(FromCode(code)); }

}  // namespace setup
