// The parts the interface screens are built of, in canvas units.
#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace setup::ui {

// Gives `o` a rect (or takes the one it has) and sets it.
eng::RectTransform* Place(eng::GameObject* o, eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 pivot,
                          eng::Vec3 pos, eng::Vec2 size);

// A text over the whole of its parent that lets hits through. A text that is
// a row of the table (texts::Get) keeps its row, for a change of language.
eng::GameObject* Label(eng::Scene& s, eng::GameObject* parent, const char* name, const std::string& text,
                       float size, eng::Color color = {1, 1, 1, 1});

struct ButtonLook {
  eng::Vec2 size;
  eng::Color color;
  float cornerRadius;
  eng::Color ink;
  float textSize;
};

// A rounded button centred on its parent; with no text, no "Text" child.
eng::GameObject* Button(eng::Scene& s, eng::GameObject* parent, const char* name, const std::string& text,
                        eng::Vec3 pos, const ButtonLook& look, std::function<void()> onClick);

}  // namespace setup::ui
