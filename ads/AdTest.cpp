/*
 * Registers the panel with AdData on start, requests a video whose action deactivates the panel's
 * object, and shows messages at random positions.
 */
#include "ads/AdTest.h"

#include "ads/AdData.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UI.h"

void AdTest::Start() { AdData::GetInstance()->SetAdtestsp(this); }

void AdTest::Adtest() {
  // AdData may hold the action longer than this panel lives; the Ref then gives null and the
  // action does nothing.
  eng::Ref<AdTest> self(this);
  AdData::GetInstance()->showVideo([self] {
    if (AdTest* t = self.get()) t->AdMessage();
  });
}

void AdTest::AdMessage() { gameObject()->SetActive(false); }

void AdTest::ShowText(const std::string& str) {
  const eng::GameObject* tmpl = eng::Resources::Instance().LoadTemplate("Prefabs/ui/adoutmes");
  eng::Scene* s = scene();
  if (!tmpl || !s) return;
  eng::Random& rnd = s->random();
  float x = static_cast<float>(rnd.Range(-300, 300));
  float y = static_cast<float>(rnd.Range(-300, 300));
  eng::GameObject* mes = s->Instantiate(*tmpl, gameObject());
  mes->SetLocalPosition({x, y, 0});
  eng::GameObject* text = mes->FindChild("Text");
  // Null when the template has no "Text" child.
  mestext = text ? text->GetComponent<eng::UIText>() : nullptr;
  if (mestext) mestext->text = str;
}
