// The daily level's page "DailyPanel": the streak, the last seven days and a
// control that plays today's level. Opened from the mode panel.
#pragma once

#include <functional>

namespace eng {
class Scene;
class GameObject;
}  // namespace eng
class CanvasUI;
class GameManage;

namespace setup {

// Builds the page under `canvas`, shut; returns it. `open` shows it with its
// days brought up to date.
eng::GameObject* BuildDailyPanel(eng::Scene& s, eng::GameObject* canvas, GameManage* game, CanvasUI* ui,
                                 std::function<void()>& open);

}  // namespace setup
