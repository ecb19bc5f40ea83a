/*
 * Puts a line of text on the screen and takes it away after kSeconds: Say logs it and finds the
 * scene's Notice, Show fills the label and books Hide.
 */
#include "flow/Notice.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"

void Notice::Say(eng::Scene* scene, const std::string& text) {
  eng::Log::Write("notice: " + text);
  if (Notice* n = scene ? scene->FindObjectOfType<Notice>(true) : nullptr) n->Show(text);
}

void Notice::Show(const std::string& text) {
  if (label)
    if (auto* t = label->GetComponent<eng::UIText>()) t->text = text;
  gameObject()->SetActive(true);
  // A second notice within the first one's time gets its own full time.
  CancelInvoke("Hide");
  Invoke("Hide", kSeconds);
}

void Notice::Hide() { gameObject()->SetActive(false); }

const eng::Component::InvokeTable& Notice::Invocables() const {
  // This key must match the name that Show passes to Invoke.
  static const InvokeTable t = {{"Hide", Method<Notice, &Notice::Hide>}};
  return t;
}
