/*
 * Lays out the trees under the canvases as screen rectangles, finds the elements under a point,
 * and runs each canvas's event step. Frames are handed from parent to child, so a parent must be
 * placed before its children. A hit test lays the interface out again and reads that list from the
 * end, so hits follow the drawing order. Canvas::Update applies queued keys, then the press, then
 * the release; pressed_ and focused_ carry the state from one step to the next.
 */
#include "engine/UI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UILayout.h"

namespace eng {

namespace {

// The rectangle is in screen pixels and the scale is the product of the local scales below the
// canvas, so rect.w / scale.x gives the size in the object's own units.
struct Frame {
  Rect rect;
  Vec2 scale{1, 1};
};

Frame ScreenFrame(const Scene& scene) {
  return {{0, 0, static_cast<float>(scene.screenWidth()), static_cast<float>(scene.screenHeight())}, {1, 1}};
}

// The frame of `o` inside its parent's frame.
Frame ChildFrame(const GameObject& o, const Frame& parent) {
  const RectTransform* rt = o.GetComponent<RectTransform>();
  RectTransform fill;
  if (!rt) {
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.sizeDelta = {0, 0};
    rt = &fill;
  }
  // Back to the parent's own units. A parent scaled to zero counts as having no size, which avoids
  // a division by zero.
  float pw = parent.scale.x != 0 ? parent.rect.w / parent.scale.x : 0;
  float ph = parent.scale.y != 0 ? parent.rect.h / parent.scale.y : 0;
  float minX = pw * rt->anchorMin.x, minY = ph * rt->anchorMin.y;
  float spanX = pw * (rt->anchorMax.x - rt->anchorMin.x), spanY = ph * (rt->anchorMax.y - rt->anchorMin.y);
  float sizeX = spanX + rt->sizeDelta.x, sizeY = spanY + rt->sizeDelta.y;
  Vec2 cell = GridOffset(o);
  // With a parent at x 0, 1000 pixels wide at scale 2, pw is 500. Centred anchors, sizeDelta 100,
  // local x 30 and local scale 1 give pivotX 250 + 30 = 280 and a width of 200 pixels, so rect.x
  // is 560 - 100 = 460.
  float pivotX = minX + spanX * rt->pivot.x + o.localPosition().x + cell.x;
  float pivotY = minY + spanY * rt->pivot.y + o.localPosition().y + cell.y;
  Frame f;
  f.scale = {parent.scale.x * o.localScale().x, parent.scale.y * o.localScale().y};
  f.rect.w = sizeX * f.scale.x;
  f.rect.h = sizeY * f.scale.y;
  f.rect.x = parent.rect.x + pivotX * parent.scale.x - rt->pivot.x * f.rect.w;
  f.rect.y = parent.rect.y + pivotY * parent.scale.y - rt->pivot.y * f.rect.h;
  return f;
}

bool Shown(const GameObject& o) { return o.activeInHierarchy() && !o.isDestroyed(); }

// A button that is not interactable still takes hits: that is how a click on it reaches onRefused.
bool TakesHits(const GameObject& o) {
  if (auto* img = o.GetComponent<UIImage>(); img && img->isActiveAndEnabled() && img->raycastTarget) return true;
  if (auto* txt = o.GetComponent<UIText>(); txt && txt->isActiveAndEnabled() && txt->raycastTarget) return true;
  if (auto* in = o.GetComponent<UIInputField>(); in && in->isActiveAndEnabled()) return true;
  if (auto* b = o.GetComponent<UIButton>(); b && b->isActiveAndEnabled()) return true;
  return false;
}

struct Walk {
  std::vector<UIElement>* out;
  GameObject* pressed;
};

// Parents are listed before their children and siblings in order, which makes the list run back to
// front. The two flags are passed by value, so a button marks what is inside it but not its
// siblings.
void Visit(GameObject& o, const Frame& f, bool greyed, bool pressed, Walk& w) {
  if (auto* b = o.GetComponent<UIButton>(); b && b->isActiveAndEnabled()) {
    greyed = greyed || !b->interactable;
    pressed = pressed || &o == w.pressed;
  }
  w.out->push_back({&o, f.rect, f.scale, greyed, pressed});
  // The layout changes nothing in the tree: no copy of the children to walk.
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i); Shown(*c)) Visit(*c, ChildFrame(*c, f), greyed, pressed, w);
}

std::vector<Canvas*> CanvasesInOrder(const Scene& scene) {
  std::vector<Canvas*> all = scene.FindObjectsOfType<Canvas>();
  // A canvas inside another canvas is part of that one's tree.
  std::erase_if(all, [](Canvas* c) {
    GameObject* p = c->gameObject()->parent();
    return p && p->GetComponentInParent<Canvas>();
  });
  // Stable, so canvases of equal order keep the order in which they were found.
  std::stable_sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return all;
}

// Removes the last UTF-8 character.
void PopCharacter(std::string& s) {
  // Bytes of the form 10xxxxxx continue a character, so they are removed until a lead byte has
  // gone too: for C3 A9, A9 goes on and C3 stops.
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

size_t CountCharacters(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::vector<UIElement> LayoutUI(const Scene& scene) {
  std::vector<UIElement> out;
  Frame screen = ScreenFrame(scene);
  for (Canvas* c : CanvasesInOrder(scene)) {
    Walk w{&out, c->pressedButton()};
    Visit(*c->gameObject(), screen, false, false, w);
  }
  return out;
}

Rect ScreenRect(const GameObject& element) {
  std::vector<const GameObject*> chain;
  // Collected upwards to the nearest canvas, then walked back down, as each frame needs its
  // parent's first.
  for (const GameObject* o = &element; o; o = o->parent()) {
    chain.push_back(o);
    if (o->GetComponent<Canvas>()) break;
  }
  const Scene* s = element.scene();
  Frame f{{0, 0, s ? static_cast<float>(s->screenWidth()) : 0, s ? static_cast<float>(s->screenHeight()) : 0}, {1, 1}};
  // chain.back() is the canvas (or the top of a tree without one): it covers the screen.
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) f = ChildFrame(**it, f);
  return f.rect;
}

std::vector<GameObject*> RaycastUIAll(const Scene& scene, Vec2 p) {
  std::vector<GameObject*> hits;
  std::vector<UIElement> all = LayoutUI(scene);
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->rect.Contains(p) && TakesHits(*it->object)) hits.push_back(it->object);
  return hits;
}

GameObject* RaycastUI(const Scene& scene, Vec2 p) {
  std::vector<GameObject*> hits = RaycastUIAll(scene, p);
  return hits.empty() ? nullptr : hits.front();
}

bool IsPointerOverUI(const Scene& scene, Vec2 p) { return RaycastUI(scene, p) != nullptr; }

// ---------------------------------------------------------------- event system

void Canvas::QueueText(std::string utf8) { typed_.push_back({Typed::Kind::Text, std::move(utf8)}); }
void Canvas::QueueBackspace() { typed_.push_back({Typed::Kind::Backspace, {}}); }
void Canvas::QueueSubmit() { typed_.push_back({Typed::Kind::Submit, {}}); }

// A hidden or disabled field is not reported, but focused_ keeps it, so it can receive keys again
// once it is back.
UIInputField* Canvas::focusedField() const {
  GameObject* o = focused_.get();
  if (!o || !Shown(*o)) return nullptr;
  auto* f = o->GetComponent<UIInputField>();
  return f && f->isActiveAndEnabled() ? f : nullptr;
}

void Canvas::Update(float) {
  Scene* s = scene();
  if (!s) return;
  Input& in = s->input();
  GameObject* self = gameObject();
  // The element hit, if it belongs to this canvas's tree.
  auto hitHere = [&]() -> GameObject* {
    // The raycast covers the whole scene, so an element of another canvas in front blocks this
    // one.
    GameObject* hit = RaycastUI(*s, in.pointerPosition());
    if (!hit) return nullptr;
    Canvas* owner = nullptr;
    for (GameObject* o = hit; o && !owner; o = o->parent()) owner = o->GetComponent<Canvas>();
    return owner == this ? hit : nullptr;
  };
  // Climbs from the hit, so a press on a button's label counts as one on the button.
  auto buttonOf = [&](GameObject* hit) -> UIButton* {
    for (GameObject* o = hit; o && o != self->parent(); o = o->parent())
      if (auto* b = o->GetComponent<UIButton>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
  };

  std::vector<Typed> typed;
  // Emptied before use: keys queued from here on, by a click's handler for instance, wait for the
  // next step.
  typed.swap(typed_);
  // What is typed and what is pressed is drawn.
  if (!typed.empty() || in.GetPointerDown() || in.GetPointerUp()) DrawnChanged();
  // Keys go to the field focused when they were typed, before this frame's press.
  UIInputField* field = focusedField();
  for (Typed& t : typed) {
    // Without a focused field the remaining keys are dropped, including those that follow a
    // Submit.
    if (!field) break;
    switch (t.kind) {
      case Typed::Kind::Text:
        for (size_t i = 0; i < t.text.size();) {
          // Whole characters only, up to the limit.
          size_t len = 1;
          unsigned char c = static_cast<unsigned char>(t.text[i]);
          if (c >= 0xF0) len = 4;
          else if (c >= 0xE0) len = 3;
          else if (c >= 0xC0) len = 2;
          // Leaves the loop over this text only: its rest is dropped, but a later Backspace still
          // applies.
          if (field->characterLimit && CountCharacters(field->text) >= field->characterLimit) break;
          field->text.append(t.text, i, len);
          i += len;
        }
        break;
      case Typed::Kind::Backspace:
        PopCharacter(field->text);  // the field's own string, changed in place
        break;
      case Typed::Kind::Submit:
        // The field's flag and the canvas's reference must change together, since isFocused reads
        // one and focusedField the other.
        field->focused_ = false;
        focused_ = nullptr;
        field = nullptr;
        break;
    }
  }

  if (in.GetPointerDown()) {
    GameObject* hit = hitHere();
    UIButton* b = buttonOf(hit);
    pressed_ = b ? b->gameObject() : nullptr;
    UIInputField* pick = nullptr;
    for (GameObject* o = hit; o && !pick; o = o->parent()) pick = o->GetComponent<UIInputField>();
    // The old field has to be looked up before focused_ is overwritten below.
    if (UIInputField* old = focusedField(); old && old != pick) old->focused_ = false;
    focused_ = pick ? pick->gameObject() : nullptr;
    if (pick) pick->focused_ = true;
  }
  // Handled after the press, so a tap that goes down and up within one step still clicks. pressed_
  // is cleared before the handler runs.
  if (in.GetPointerUp()) {
    GameObject* was = pressed_.get();
    pressed_ = nullptr;
    UIButton* b = buttonOf(hitHere());
    // Clicked only when released over the button it went down on.
    if (b && was == b->gameObject() && Shown(*was)) b->Click();
  }
}

}  // namespace eng
