// Every text a player sees, in one table with a column per language, looked
// up by key. Code never spells a label; it names the row. A text may hold
// places "{0}", "{1}", ... that Format fills in order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace texts {

enum class Language { Chinese = 0, English = 1 };

// The language texts are given in now (Chinese until told otherwise).
Language Current();
void SetLanguage(Language language);
// "zh", "zh-CN", "zh_TW.UTF-8", ... are Chinese; anything else is English.
Language FromLocale(std::string_view tag);

// The row's text in the current language. A key that has no row comes back
// as itself (and is logged once), so a missing row shows, not a blank.
const std::string& Get(std::string_view key);
// Get, with "{0}", "{1}", ... replaced by the arguments in order.
std::string Format(std::string_view key, std::initializer_list<std::string_view> args);
// Format, with arguments kept elsewhere (a label that shows them again later).
std::string FormatList(std::string_view key, const std::vector<std::string>& args);

// The key of the row whose text in the current language is exactly `text`
// (none for a text with places, or one two rows share but translate apart);
// empty when there is none.
std::string_view KeyOf(std::string_view text);

// The whole table, for tools that need every character (the web font's cut)
// and for tests that check every row has both columns.
struct Row {
  const char* key;
  const char* chinese;
  const char* english;
};
const Row* Table(size_t& count);

}  // namespace texts
