/*
 * Holds the text table and answers lookups in both directions, from key to text and from text to
 * key. Get and KeyOf each build an index over kRows on their first call and choose the column by
 * the current language; Format and FormatList pass what Get finds through Fill. The language is
 * one variable they all depend on, so SetLanguage affects later lookups, while text already copied
 * to a label stays until TextLabel::RelabelAll.
 */
#include "services/Texts.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

#include "engine/Log.h"

namespace texts {
namespace {

// Chinese is the game's own wording; English is ours. Keep rows grouped by
// the screen they show on.
constexpr Row kRows[] = {
    // Play screen
    {"play.level", "关卡 {0}", "Level {0}"},
    {"play.playingLevel", "正在玩 第{0}关", "Playing level {0}"},
    {"play.start", "开始", "Start"},
    {"play.menu", "菜单", "Menu"},
    {"play.replay", "重来", "Retry"},
    {"play.settings", "设置", "Settings"},
    {"play.undo", "撤销", "Undo"},
    {"play.hint", "提示", "Hint"},
    {"play.taps", "步数 {0} · 最少 {1}", "Taps {0} · par {1}"},
    {"play.stuck", "无路可走了：撤销或重来", "No way on: undo or retry"},
    {"hint.none", "无路可走", "No way on"},
    {"hint.unknown", "这一步还算不出来", "No hint found in time"},
    // Result and loss panels
    {"result.won", "过关!", "Cleared!"},
    {"result.next", "下一关", "Next"},
    {"result.back", "返回", "Back"},
    {"result.best", "最佳 {0} 步 {1}", "Best {0} taps {1}"},
    {"finish.title", "全部通关", "All cleared"},
    {"finish.stars", "★ {0}/{1}", "★ {0}/{1}"},
    {"finish.otherMode", "去另一个模式", "Play the other mode"},
    {"over.title", "失败", "Failed"},
    {"over.noMoves", "没有可点的方块了", "No cube left to tap"},
    {"debug.title", "关卡", "Level"},
    {"debug.confirm", "OK", "OK"},
    // Menus
    {"menu.chooseMode", "选择模式", "Choose a mode"},
    {"menu.mode1", "箭头模式", "Arrow mode"},
    {"menu.mode2", "光影模式", "Light mode"},
    {"menu.chooseChapter", "选择章节", "Choose a chapter"},
    {"menu.chooseLevel", "选择关卡", "Choose a level"},
    {"menu.chapter", "第{0}章", "Chapter {0}"},
    {"menu.levelItem", "第{0}关", "Level {0}"},
    {"menu.chapterStars", "★ {0}/{1}", "★ {0}/{1}"},
    {"menu.star", "★", "★"},
    {"menu.next", "下一关", "Next"},
    {"menu.videoUnlock", "看视频解锁", "Watch a video to unlock"},
    {"common.close", "关闭", "Close"},
    // Notices: a tap that opens nothing says why
    {"notice.noVideo", "暂时没有视频，请稍后再试", "No video just now; please try again later"},
    {"notice.chapterLocked", "通过第{0}关后，看视频解锁本章", "Clear level {0}, then watch a video to open this chapter"},
    {"notice.levelLocked", "先通过第{0}关", "Clear level {0} first"},
    // The daily level's page
    {"daily.title", "每日挑战", "Daily challenge"},
    {"daily.play", "开始今日挑战", "Play today's level"},
    {"daily.streak", "连续 {0} 天", "{0}-day streak"},
    {"daily.dayWon", "{0}  已过关", "{0}  cleared"},
    {"daily.dayOpen", "{0}  未过关", "{0}  not cleared"},
    {"common.back", "返回", "Back"},
    // Settings
    {"settings.title", "设置", "Settings"},
    {"settings.sound", "声音", "Sound"},
    {"settings.vibration", "振动", "Vibration"},
    {"settings.music", "音乐", "Music"},
    {"settings.cards", "教程", "Tutorial"},
    {"settings.on", "开", "On"},
    {"settings.off", "关", "Off"},
    {"settings.language", "语言", "Language"},
    // The language the switch shows now, named in itself.
    {"settings.languageName", "中文", "English"},
    // First-play cards
    {"card.close", "知道了", "Got it"},
    {"card.slide.title", "滑动", "Slide"},
    {"card.slide.text", "点一个方块，它和相连的同色方块\n一起朝箭头方向滑动，\n碰到别的方块就停下。",
     "Tap a cube: it and the cubes of its\ncolour that touch it slide the way\nthe arrow points, until a cube stops them."},
    {"card.border.title", "边框", "The edge"},
    {"card.border.text", "滑出棋盘的方块撞上边框就消失。\n清掉所有箭头方块就过关。",
     "A cube that slides off the board\nhits the edge and is gone.\nClear every arrow cube to win."},
    {"card.knock.title", "碰撞", "Knock"},
    {"card.knock.text", "停下的一组会撞一下挡住它的那组，\n这一撞会一组一组传下去。",
     "A group that stops knocks the group\nin its way, and the knock runs on\nfrom group to group."},
    {"card.wall.title", "石墙", "Wall"},
    {"card.wall.text", "石墙不会动。\n撞上石墙的方块会碎掉。", "Stone walls never move.\nA cube that runs into one breaks."},
    {"card.movewall.title", "移动墙", "Moving wall"},
    {"card.movewall.text", "点移动墙，它沿箭头滑动，\n压碎路上的方块。",
     "Tap a moving wall: it slides the way\nits chevrons point and crushes\nthe cubes in its path."},
    {"card.bomb.title", "炸弹", "Bomb"},
    {"card.bomb.text", "点炸弹或让方块碰到它，\n它会炸掉周围八格，\n还会引爆旁边的炸弹。",
     "Tap a bomb, or let a cube touch it:\nit destroys the eight cells around it\nand sets off the bombs beside it."},
    {"card.flip.title", "点亮", "Light"},
    {"card.flip.text", "点一个亮方块，它会消失，\n上下左右的方块亮暗互换。\n清空棋盘就过关。",
     "Tap a lit cube: it goes, and the cubes\nabove, below and beside it switch\nbetween lit and dark. Clear the board."},
    {"card.dark.title", "暗方块", "Dark cubes"},
    {"card.dark.text", "暗方块点不动，\n旁边的方块消失时它会亮起来。",
     "A dark cube cannot be tapped;\nit lights up when a cube beside it goes."},
    {"card.camps.title", "彩色方块", "Coloured cubes"},
    {"card.camps.text", "蓝、粉、绿方块可以点，\n但旁边的方块消失时它们不变。",
     "Blue, pink and green cubes can be\ntapped, but never change when\na cube beside them goes."},
    {"card.loss.title", "失败", "Losing"},
    {"card.loss.text", "没有亮方块和蓝方块了，\n这一关就输了。", "When no lit or blue cube is left,\nthe level is lost."},
    // Rewarded video
    {"ad.title", "广告", "Advert"},
    {"ad.consentTitle", "个性化广告", "Personalised adverts"},
    {"ad.consentQuestion", "允许根据您的兴趣展示广告吗?", "Show adverts chosen for your interests?"},
    {"ad.agree", "同意", "Agree"},
    {"ad.disagree", "不同意", "Disagree"},
    // The advertising test panel
    {"adtest.title", "广告测试", "Advert test"},
    {"adtest.watch", "看视频", "Watch a video"},
    {"adtest.showAuto", "直接播放", "Play now"},
    {"adtest.autoReady", "自动就绪?", "Auto ready?"},
    {"adtest.removeAuto", "移除自动", "Remove auto"},
    {"adtest.loadVideo", "手动加载", "Load"},
    {"adtest.isReady", "手动就绪?", "Ready?"},
    {"adtest.message", "消息", "Message"},
    {"adtest.callbackOk", "回调成功", "Callback arrived"},
    // Saved progress
    {"store.unsaved", "无法在此浏览器中保存进度,本次游戏的进度不会保留", "Progress cannot be saved in this browser; this visit's progress will not be kept"},
};

// Its numeric value is also the column index in Get and KeyOf, so the enum must stay 0 for Chinese
// and 1 for English.
Language current = Language::Chinese;

}  // namespace

Language Current() { return current; }
void SetLanguage(Language language) { current = language; }

Language FromLocale(std::string_view tag) {
  // The language part must end after two letters, so "zh-TW" and "ZH" are Chinese while "zho" is
  // English. Lengths are tested first, which keeps tag[2] from being read on a two-letter tag; an
  // empty tag falls through to English.
  return tag.size() >= 2 && (tag[0] == 'z' || tag[0] == 'Z') && (tag[1] == 'h' || tag[1] == 'H') &&
                 (tag.size() == 2 || tag[2] == '-' || tag[2] == '_' || tag[2] == '.')
             ? Language::Chinese
             : Language::English;
}

// The reference stays valid for the rest of the program, as neither container is deleted and their
// nodes do not move. It keeps naming the text of the language at the time of the call, so after
// SetLanguage the caller has to ask again.
const std::string& Get(std::string_view key) {
  // Built once: a label is looked up when it is set, never each frame.
  using Columns = std::array<std::string, 2>;
  static const auto* byKey = [] {
    auto* m = new std::map<std::string_view, Columns, std::less<>>;  // keys in the table itself
    // emplace keeps the first row when two have the same key. The column order here must match the
    // Language values.
    for (const Row& r : kRows) m->emplace(r.key, Columns{r.chinese, r.english});
    return m;
  }();
  if (auto it = byKey->find(key); it != byKey->end()) return it->second[static_cast<size_t>(current)];
  static auto* missing = new std::set<std::string, std::less<>>;
  // The set owns a copy of the key, because the caller's view may not outlive the call. emplace
  // also reports whether the key was new, which limits the log line to its first miss.
  auto [it, fresh] = missing->emplace(key);
  if (fresh) eng::Log::Write("No text for the key " + *it);
  return *it;
}

namespace {

// One pass over the bytes, copying all but the places it fills. It is a template so that both
// argument containers work, and it adds an offset to begin() because an initializer_list has no
// operator[]. Inserted text is not scanned again, so an argument containing "{1}" appears as it
// is.
template <class Args>
std::string Fill(const std::string& pattern, const Args& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // In "Level {0}" the brace is at 6, and 6 + 2 is below the size of 9, so the first argument
    // replaces three characters. A place holds one digit, which allows ten arguments; "{10}", or
    // "{1}" with a single argument, is copied unchanged.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9' && static_cast<size_t>(pattern[i + 1] - '0') < args.size()) {
      out += *(args.begin() + (pattern[i + 1] - '0'));
      // Together with the loop's own increment this lands just after the closing brace.
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

std::string Format(std::string_view key, std::initializer_list<std::string_view> args) { return Fill(Get(key), args); }

std::string FormatList(std::string_view key, const std::vector<std::string>& args) { return Fill(Get(key), args); }

std::string_view KeyOf(std::string_view text) {
  // Built once per language; a text two rows share with different other
  // columns names no row.
  using Index = std::map<std::string_view, std::string_view, std::less<>>;  // both in the table
  static auto* index = [] {
    auto* both = new std::array<Index, 2>;
    for (const Row& r : kRows) {
      for (int column = 0; column < 2; ++column) {
        const char* mine = column == 0 ? r.chinese : r.english;
        const char* other = column == 0 ? r.english : r.chinese;
        if (std::string_view(mine).find('{') != std::string_view::npos) continue;
        auto placed = (*both)[column].emplace(mine, r.key);
        // A reference into the map, so clearing it below blanks the entry in place.
        std::string_view& key = placed.first->second;
        // A blank entry stays in the map as a mark; if it were erased, a third row with the same
        // text could claim it.
        if (placed.second || key.empty()) continue;
        const Row& seen = *std::find_if(std::begin(kRows), std::end(kRows), [key](const Row& x) { return x.key == key; });
        // Both 下一关 rows have "Next" as the other column, so result.next keeps that text; 失败 is
        // "Failed" in one row and "Losing" in another, so its entry is blanked.
        if (std::string_view(column == 0 ? seen.english : seen.chinese) != other) key = {};
      }
    }
    return both;
  }();
  const Index& in = (*index)[static_cast<size_t>(current)];
  auto it = in.find(text);
  // A blanked entry gives the same empty view as a text not found. Other results point into the
  // table and stay valid.
  return it == in.end() ? std::string_view{} : it->second;
}

const Row* Table(size_t& count) {
  // The table has no end marker, so a caller needs the count to walk it.
  count = std::size(kRows);
  return kRows;
}

}  // namespace texts
