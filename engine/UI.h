// The user-interface layer: rectangles anchored in their parent, texts,
// images, buttons and a text input. The canvas object's children are laid out
// in canvas units (one unit a pixel at scale 1) from the bottom left of the screen.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Render.h"

namespace eng {

class Scene;

// Marks the root of the interface.
class Canvas : public ComponentT<Canvas> {};

class RectTransform : public ComponentT<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};  // size in canvas units beyond the anchors' span
};

class UIImage : public ComponentT<UIImage> {
 public:
  Color color;
  bool raycastTarget = true;
};

class UIText : public ComponentT<UIText> {
 public:
  std::string text;  // UTF-8
  float fontSize = 40;
  Color color{0, 0, 0, 1};
  enum class Align { Left, Center, Right } align = Align::Center;
};

class UIButton : public ComponentT<UIButton> {
 public:
  bool interactable = true;
  std::function<void()> onClick;
  void Click() {
    if (interactable && onClick) onClick();
  }
};

class UIInputField : public ComponentT<UIInputField> {
 public:
  std::string text;
};

}  // namespace eng
