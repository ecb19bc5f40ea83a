// The language a run of the game starts in.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// "zh" and "en", the codes of --lang and of the page's ?lang=; false for another.
bool IsLanguageCode(std::string_view code);

// A player's start (the window, the web page): `code` when given, else the
// kept choice, else the system's language `systemTag`.
void StartLanguage(std::string_view code, std::string_view systemTag);
// The code of the language spoken now, "zh" or "en".
const char* CurrentLanguageCode();
// The locale of the process as the C library reads it: LC_ALL, LC_MESSAGES, LANG.
std::string_view SystemLocale();
// A headless run (sim, a screenshot, a test) plays as it always has: in
// Chinese unless `code` says otherwise; a kept choice is not read.
void StartHeadlessLanguage(std::string_view code);

}  // namespace setup
