/*
 * Picks the language at start and switches it during play. Only a switch writes to the store, so
 * until the first one each start follows the system's tag again.
 */
#include "services/LanguageChoice.h"

#include <string>

#include "engine/Log.h"
#include "engine/Store.h"
#include "services/TextLabel.h"

namespace texts {

Language ChooseAtStart(std::string_view systemTag) {
  eng::Store& store = eng::Store::Instance();
  if (store.HasKey(kLanguageKey)) {
    int kept = store.GetInt(kLanguageKey, 0);
    // The range is checked before the cast, so a stray number never becomes a Language.
    if (kept == 0 || kept == 1) return static_cast<Language>(kept);
    eng::Log::Write("store: \"" + std::string(kLanguageKey) + "\" is " + std::to_string(kept) +
                    ", not 0 (Chinese) or 1 (English); the system's language is used");
  }
  // "C" and "POSIX" say nothing of the player.
  if (systemTag.empty() || systemTag == "C" || systemTag.substr(0, 2) == "C." || systemTag == "POSIX")
    return Language::Chinese;
  return FromLocale(systemTag);
}

void SwitchLanguage(eng::Scene& scene) {
  Language next = Current() == Language::Chinese ? Language::English : Language::Chinese;
  // Set before the labels are redone, so that they are shown in the new language.
  SetLanguage(next);
  eng::Store::Instance().SetInt(kLanguageKey, static_cast<int>(next));
  TextLabel::RelabelAll(scene);
}

}  // namespace texts
