// The menus of the play scene: the play screen's controls, the mode panel
// "GameMode", the chooser "ChooseLevel" with its chapter and level pages, and
// the settings panel "SettingUI", all on the canvas with its `CanvasUI`.
#pragma once

namespace eng {
class Scene;
class GameObject;
}  // namespace eng
class GameManage;

namespace setup {

// Builds the menus under `canvas` (after the level label and the result,
// loss and debug panels) and binds the result panel's controls to them.
void BuildMenus(eng::Scene& s, eng::GameObject* canvas, GameManage* game);

// After the screen changed size: the interface fitted and the board framed again.
void RefitScreen(eng::Scene& s);
// Escape or the phone's back: closes the front-most menu panel; false when none is open.
bool GoBack(eng::Scene& s);

}  // namespace setup
