// The user-interface layer: rectangles anchored in their parent, texts,
// images, buttons and a text input. The canvas object's children are laid out
// in canvas units (one unit a pixel at scale 1) from the bottom left of the screen.
//
// Layout of an element under its parent's rectangle P (in the parent's units):
// the anchors pick a box inside P (anchorMin..anchorMax, as fractions of P);
// the element's size is that box's size plus sizeDelta; its pivot sits at the
// box's point `pivot` moved by the element's local position (x, y). The
// element's local scale then scales it about its pivot, and everything below
// it. The canvas itself covers the screen, whatever its own transform; an
// object without a RectTransform fills its parent.
//
// Later siblings and children are drawn over earlier ones and over their
// parents; the front-most element that takes hits under the pointer gets it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Drawn.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace eng {

class Scene;
class GameObject;
class UIInputField;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom left corner and size, screen pixels
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

// Marks the root of the interface. In its step it runs the event system of
// its tree: a button is clicked when the pointer goes down and comes up over
// it; a press on a text input focuses it and typed text goes there.
class Canvas : public ComponentT<Canvas> {
 public:
  Drawn<int> sortingOrder = 0;  // canvases of a higher order are drawn over lower ones

  void Update(float dt) override;

  // Keyboard input for the focused text input, applied in the next step.
  void QueueText(std::string utf8);
  void QueueBackspace();
  void QueueSubmit();  // Enter: the field loses the focus
  UIInputField* focusedField() const;
  // The button held down now, waiting for its release.
  GameObject* pressedButton() const { return pressed_.get(); }
  // The press became something else (a drag): its release clicks nothing.
  void CancelPress() {
    pressed_ = nullptr;
    DrawnChanged();
  }

 private:
  struct Typed {
    enum class Kind { Text, Backspace, Submit } kind;
    std::string text;
  };
  Ref<GameObject> pressed_;
  Ref<GameObject> focused_;
  std::vector<Typed> typed_;
};

class RectTransform : public ComponentT<RectTransform> {
 public:
  Drawn<Vec2> anchorMin{Vec2{0.5f, 0.5f}};
  Drawn<Vec2> anchorMax{Vec2{0.5f, 0.5f}};
  Drawn<Vec2> pivot{Vec2{0.5f, 0.5f}};
  Drawn<Vec2> sizeDelta{Vec2{100, 100}};  // size in canvas units beyond the anchors' span
};

class UIImage : public ComponentT<UIImage> {
 public:
  Drawn<Color> color;
  bool raycastTarget = true;
  Drawn<float> cornerRadius = 0.0f;  // canvas units
};

class UIText : public ComponentT<UIText> {
 public:
  Drawn<std::string> text;  // UTF-8; '\n' starts a new line
  Drawn<float> fontSize = 40.0f;
  Drawn<Color> color{Color{0, 0, 0, 1}};
  enum class Align { Left, Center, Right };
  Drawn<Align> align = Align::Center;
  bool raycastTarget = true;
};

class UIButton : public ComponentT<UIButton> {
 public:
  Drawn<bool> interactable = true;
  std::function<void()> onClick;
  // A press on the button while it takes none: the game may say why.
  std::function<void()> onRefused;
  void Click() {
    if (interactable && onClick) onClick();
    else if (!interactable && onRefused) onRefused();
  }
};

class UIInputField : public ComponentT<UIInputField> {
 public:
  Drawn<std::string> text;         // UTF-8
  Drawn<std::string> placeholder;  // shown, greyed, while text is empty
  Drawn<float> fontSize = 40.0f;
  Drawn<Color> textColor{Color{0, 0, 0, 1}};
  size_t characterLimit = 0;  // in characters; 0: none
  bool isFocused() const { return focused_; }

 private:
  friend class Canvas;
  bool focused_ = false;
};

// One element of the interface as it is drawn.
struct UIElement {
  GameObject* object = nullptr;
  Rect rect;
  Vec2 scale{1, 1};     // screen pixels per canvas unit of this element
  bool greyed = false;   // inside a button that is not interactable
  bool pressed = false;  // inside the button held down now
};

// Every element under every active canvas of the scene, back to front.
std::vector<UIElement> LayoutUI(const Scene& scene);
// The screen rectangle of one element (a canvas: the whole screen).
Rect ScreenRect(const GameObject& element);
// The elements that take hits under the screen point, front-most first.
std::vector<GameObject*> RaycastUIAll(const Scene& scene, Vec2 screenPoint);
// The front-most of them, or null.
GameObject* RaycastUI(const Scene& scene, Vec2 screenPoint);
bool IsPointerOverUI(const Scene& scene, Vec2 screenPoint);

}  // namespace eng
