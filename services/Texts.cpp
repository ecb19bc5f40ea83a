#include "services/Texts.h"

#include <array>
#include <map>
#include <set>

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
    {"debug.title", "关卡", "Level"},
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
    {"common.back", "返回", "Back"},
    // Settings
    {"settings.title", "设置", "Settings"},
    {"settings.sound", "声音", "Sound"},
    {"settings.vibration", "振动", "Vibration"},
    {"settings.on", "开", "On"},
    {"settings.off", "关", "Off"},
    // Rewarded video
    {"ad.title", "广告", "Advert"},
    {"ad.consentTitle", "个性化广告", "Personalised adverts"},
    {"ad.consentQuestion", "允许根据您的兴趣展示广告吗?", "Show adverts chosen for your interests?"},
    {"ad.agree", "同意", "Agree"},
    {"ad.disagree", "不同意", "Disagree"},
    // Saved progress
    {"store.unsaved", "无法在此浏览器中保存进度,本次游戏的进度不会保留", "Progress cannot be saved in this browser; this visit's progress will not be kept"},
};

Language current = Language::Chinese;

}  // namespace

Language Current() { return current; }
void SetLanguage(Language language) { current = language; }

Language FromLocale(std::string_view tag) {
  return tag.size() >= 2 && (tag[0] == 'z' || tag[0] == 'Z') && (tag[1] == 'h' || tag[1] == 'H') &&
                 (tag.size() == 2 || tag[2] == '-' || tag[2] == '_' || tag[2] == '.')
             ? Language::Chinese
             : Language::English;
}

const std::string& Get(std::string_view key) {
  // Built once: a label is looked up when it is set, never each frame.
  using Columns = std::array<std::string, 2>;
  static const auto* byKey = [] {
    auto* m = new std::map<std::string, Columns, std::less<>>;
    for (const Row& r : kRows) m->emplace(r.key, Columns{r.chinese, r.english});
    return m;
  }();
  if (auto it = byKey->find(key); it != byKey->end()) return it->second[static_cast<size_t>(current)];
  static auto* missing = new std::set<std::string, std::less<>>;
  auto [it, fresh] = missing->emplace(key);
  if (fresh) eng::Log::Write("No text for the key " + *it);
  return *it;
}

std::string Format(std::string_view key, std::initializer_list<std::string_view> args) {
  const std::string& pattern = Get(key);
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9' && static_cast<size_t>(pattern[i + 1] - '0') < args.size()) {
      out += *(args.begin() + (pattern[i + 1] - '0'));
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

const Row* Table(size_t& count) {
  count = std::size(kRows);
  return kRows;
}

}  // namespace texts
