/*
 * Builds interface objects under a parent in one pattern: create the object, give it a rect
 * through Place, then add its components. Button makes its caption with Label, so a caption found
 * in the text table follows the language too. Both return the new object.
 */
#include "app/setup/UiParts.h"

#include <string_view>
#include <utility>

#include "services/TextLabel.h"
#include "services/Texts.h"

namespace setup::ui {

eng::RectTransform* Place(eng::GameObject* o, eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 pivot,
                          eng::Vec3 pos, eng::Vec2 size) {
  auto* rt = o->GetComponent<eng::RectTransform>();
  if (!rt) rt = o->AddComponent<eng::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->sizeDelta = size;
  o->SetLocalPosition(pos);
  return rt;
}

eng::GameObject* Label(eng::Scene& s, eng::GameObject* parent, const char* name, const std::string& text,
                       float size, eng::Color color) {
  eng::GameObject* o = s.CreateObject(name, parent);
  // Anchors on opposite corners with a zero sizeDelta make the rect match the parent's, whatever
  // its size.
  Place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
  auto* t = o->AddComponent<eng::UIText>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->raycastTarget = false;
  // A text of the table follows a change of language.
  if (std::string_view key = texts::KeyOf(text); !key.empty()) TextLabel::Bind(o, std::string(key));
  return o;
}

eng::GameObject* Button(eng::Scene& s, eng::GameObject* parent, const char* name, const std::string& text,
                        eng::Vec3 pos, const ButtonLook& look, std::function<void()> onClick) {
  eng::GameObject* o = s.CreateObject(name, parent);
  // Both anchors sit at the parent's middle, so look.size is the full size and pos the offset from
  // there.
  Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, look.size);
  auto* img = o->AddComponent<eng::UIImage>();
  img->color = look.color;
  img->cornerRadius = look.cornerRadius;
  o->AddComponent<eng::UIButton>()->onClick = std::move(onClick);
  if (!text.empty()) Label(s, o, "Text", text, look.textSize, look.ink);
  return o;
}

}  // namespace setup::ui
