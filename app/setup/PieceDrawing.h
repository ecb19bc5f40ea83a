// Tells the front end how the board's pieces are drawn beyond their meshes
// (eng::DrawnAs), each with a reader of the piece's own state, so that
// drawing never needs the game's types.
#pragma once

namespace eng {
class GameObject;
}

namespace setup {

// A cube group: joined into one piece; long while it slides, squashed by its stop.
void DrawAsGroup(eng::GameObject& group);
// A block of moving walls: a cube that dies under it in motion is crushed.
void DrawAsCrusher(eng::GameObject& wallGroup);
// The game's controller: confetti while a won level waits for its panel.
void DrawAsCelebration(eng::GameObject& controller);
// A band of border walls: the low rim around the board.
void DrawAsRim(eng::GameObject& band);

}  // namespace setup
