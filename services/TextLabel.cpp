/*
 * Puts a row of the text table on a UI text and remembers its key and arguments for showing it
 * again. Bind stores them on a TextLabel component and calls Apply; RelabelAll calls Apply on the
 * existing labels once the language was changed.
 */
#include "services/TextLabel.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "services/Texts.h"

namespace {

eng::UIText* TextOf(eng::GameObject* o) {
  if (auto* t = o->GetComponent<eng::UIText>()) return t;
  eng::GameObject* child = o->FindChild("Text");
  return child ? child->GetComponent<eng::UIText>() : nullptr;
}

}  // namespace

eng::GameObject* TextLabel::Bind(eng::GameObject* o, std::string key, std::vector<std::string> args) {
  if (!o) return o;
  auto* label = o->GetComponent<TextLabel>();
  // An object keeps one label through Bind: binding again replaces its key and arguments.
  if (!label) label = o->AddComponent<TextLabel>();
  label->key = std::move(key);
  label->args = std::move(args);
  label->Apply();
  return o;
}

void TextLabel::RelabelAll(eng::Scene& scene) {
  for (TextLabel* label : scene.FindObjectsOfType<TextLabel>(true)) label->Apply();
}

void TextLabel::Apply() {
  eng::GameObject* o = gameObject();
  eng::UIText* text = o ? TextOf(o) : nullptr;
  if (!text) {
    eng::Log::Write("TextLabel: \"" + (o ? o->name : std::string("?")) + "\" has no text to show " + key);
    return;
  }
  // Without arguments the text goes up as written, so a place such as {0} would stay visible.
  text->text = args.empty() ? texts::Get(key) : texts::FormatList(key, args);
}
