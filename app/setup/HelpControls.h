// The play screen's help: undo and hint on the bottom bar, the tap counter,
// the dead-end notice, the stars on the result panel and the finish panel of
// a mode, bound to a `PlayHelp` on the game controller's object.
#pragma once

namespace eng {
class Scene;
class GameObject;
}  // namespace eng
class GameManage;

namespace setup {

// `bar` is the bottom bar; `chooser` the chooser panel, for the finish panel's
// way into the other mode.
void BuildHelpControls(eng::Scene& s, eng::GameObject* canvas, eng::GameObject* bar, GameManage* game,
                       eng::GameObject* chooser);

}  // namespace setup
