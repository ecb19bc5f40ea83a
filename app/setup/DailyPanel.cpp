/*
 * Builds a dimmed page with a box of labels and two buttons, and hands back through `open` the
 * function that fills it in and shows it. The streak and day labels are made empty and get their
 * text and colour when `open` runs, so the page has to be shown through it. The callbacks keep
 * handles, not raw pointers, and test them before use.
 */
#include "app/setup/DailyPanel.h"

#include <string>
#include <vector>

#include "app/setup/UiParts.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/CanvasUI.h"
#include "flow/DailyRecord.h"
#include "flow/GameManage.h"
#include "levels/DailyLevel.h"
#include "services/Texts.h"

namespace setup {

namespace {

constexpr eng::Color kInk{1, 1, 1, 1};
constexpr eng::Color kDarkInk{0.13f, 0.11f, 0.09f, 1};
constexpr eng::Color kBar{0.16f, 0.18f, 0.27f, 1};
constexpr eng::Color kGold{0.98f, 0.80f, 0.26f, 1};
constexpr eng::Color kWon{0.45f, 0.85f, 0.50f, 1};
constexpr eng::Color kOpen{0.70f, 0.72f, 0.78f, 1};

eng::UIImage* Fill(eng::GameObject* o, eng::Color c, float radius, bool takesHits) {
  auto* img = o->AddComponent<eng::UIImage>();
  img->color = c;
  img->cornerRadius = radius;
  img->raycastTarget = takesHits;
  return img;
}

// Skips a null object or one without a UIText, so a label whose handle has gone empty does no
// harm.
void SetText(eng::GameObject* o, const std::string& text, eng::Color color) {
  if (auto* t = o ? o->GetComponent<eng::UIText>() : nullptr) {
    t->text = text;
    t->color = color;
  }
}

}  // namespace

eng::GameObject* BuildDailyPanel(eng::Scene& s, eng::GameObject* canvas, GameManage* game, CanvasUI* ui,
                                 std::function<void()>& open) {
  eng::GameObject* panel = s.CreateObject("DailyPanel", canvas);
  ui::Place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
  // The shade takes hits, so a tap beside the box does not reach what lies behind the page.
  Fill(panel, {0, 0, 0, 0.6f}, 0, true);
  eng::GameObject* box = s.CreateObject("Box", panel);
  ui::Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {860, 1240});
  Fill(box, kBar, 40, true);
  eng::GameObject* title = ui::Label(s, box, "Title", texts::Get("daily.title"), 72, kInk);
  ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40, 0}, {0, 120});
  eng::GameObject* streak = ui::Label(s, box, "DailyStreak", "", 52, kGold);
  ui::Place(streak, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170, 0}, {760, 90});
  std::vector<eng::ObjRef> days;
  for (int i = 0; i < 7; ++i) {
    const std::string name = "DailyDay" + std::to_string(i);
    eng::GameObject* day = ui::Label(s, box, name.c_str(), "", 46, kOpen);
    // Rows are 72 high and 78 apart, which leaves 6 between them: row 0 hangs at -280 and row 6 at
    // -280 - 468 = -748.
    ui::Place(day, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -280.0f - 78.0f * static_cast<float>(i), 0}, {760, 72});
    days.emplace_back(day);
  }
  eng::Ref<GameManage> gameRef(game);
  eng::Ref<CanvasUI> uiRef(ui);
  eng::ObjRef panelRef(panel);
  const ui::ButtonLook play{{560, 170}, kGold, 28, kDarkInk, 56};
  // The page is closed before the level starts. The day is asked for at the tap, not kept from
  // when the page was built or opened.
  ui::Button(s, box, "DailyPlay", texts::Get("daily.play"), {0, -390, 0}, play, [gameRef, uiRef, panelRef] {
    if (uiRef && panelRef) uiRef->CloseInter(panelRef.get());
    if (gameRef) DailyRecord::Play(gameRef.get(), DailyRecord::Today());
  });
  const ui::ButtonLook close{{360, 140}, {0.85f, 0.87f, 0.92f, 1}, 28, kDarkInk, 52};
  ui::Button(s, box, "DailyClose", texts::Get("common.close"), {0, -540, 0}, close, [uiRef, panelRef] {
    if (uiRef && panelRef) uiRef->CloseInter(panelRef.get());
  });
  eng::ObjRef streakRef(streak);
  open = [uiRef, panelRef, streakRef, days] {
    // Read once, so that the streak and the seven rows speak of the same day.
    const long today = DailyRecord::Today();
    SetText(streakRef.get(), texts::Format("daily.streak", {std::to_string(DailyRecord::Streak(today))}), kGold);
    const auto seven = DailyRecord::LastSeven(today);
    // Bounded by both lists: a spare label keeps its old text and a spare day is not shown.
    for (size_t i = 0; i < seven.size() && i < days.size(); ++i) {
      const std::string date = model::DateText(model::DateOf(seven[i].first));
      SetText(days[i].get(), texts::Format(seven[i].second ? "daily.dayWon" : "daily.dayOpen", {date}),
              seven[i].second ? kWon : kOpen);
    }
    if (uiRef && panelRef) uiRef->OpenInter(panelRef.get());
  };
  // Back does the same as the close button.
  ui->AddBackAction(panel, [uiRef, panelRef] {
    if (uiRef && panelRef) uiRef->CloseInter(panelRef.get());
  });
  panel->SetActive(false);
  return panel;
}

}  // namespace setup
