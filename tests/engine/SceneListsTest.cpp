// What the scene keeps instead of searching: the components that are stepped
// or take a press, the lists of components by type, the activity flag of every
// object, and the count of pending calls behind IsInvoking.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace {

// At 60 frames a second each Step advances the scene by about 0.0167 s; the delays in the invoke
// test below are chosen against this.
constexpr float kDt = 1.0f / 60;

// Components have no link to the World that made them, so they write through this pointer. The
// World constructed last owns it and a World's destructor clears it, so a test that builds an
// inner World must read that World's own journal.
std::vector<std::string>* gJournal = nullptr;
// With no World alive the note is dropped, so a component may call this at any time.
void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}

// No per-frame step at all.
class Quiet : public eng::ComponentT<Quiet> {
 public:
  int cell = 0;
};
class Stepper : public eng::ComponentT<Stepper> {
 public:
  std::string label = "s";
  void Update(float) override { Note(label); }
};
// Its step is private, as a writer may well declare it.
class PrivateStepper : public eng::ComponentT<PrivateStepper> {
 public:
  std::string label = "p";

 private:
  void Update(float) override { Note(label); }
};
// Steps through the Update of the class it extends.
class DerivedStepper : public eng::ComponentT<DerivedStepper, Stepper> {};
class Presser : public eng::ComponentT<Presser> {
 public:
  std::string label = "t";
  // The "!" tells a press from a step of the same component in one journal.
  void OnPointerDown() override { Note(label + "!"); }
};
// Writes "b" for a step and "b!" for a press, so the journal shows which of the two comes first
// within a frame.
class PresserAndStepper : public eng::ComponentT<PresserAndStepper> {
 public:
  std::string label = "b";
  void Update(float) override { Note(label); }
  void OnPointerDown() override { Note(label + "!"); }
};
// Written without ComponentT: the scene cannot tell, and calls both.
class Handmade : public eng::Component {
 public:
  // Since it does not go through ComponentT, it has to supply by hand the copy of its own type
  // that cloning an object needs.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Handmade>(*this); }
};

// A scene whose components write what is called into a journal.
struct World {
  std::vector<std::string> journal;
  eng::Scene scene;
  World() { gJournal = &journal; }
  // The destructor body runs before the members are destroyed, so whatever the components note
  // while the scene is torn down goes nowhere instead of into a dying journal.
  ~World() { gJournal = nullptr; }

  // Puts one new T on a new object of its own, so creation order of the components is the order of
  // the Make calls. The label names the object and, where T has one, the component's journal
  // entries.
  template <class T>
  T* Make(const std::string& label, eng::GameObject* parent = nullptr) {
    auto* c = scene.CreateObject(label, parent)->AddComponent<T>();
    // Types such as Quiet or Button have no label; the requires test drops the assignment for them
    // at compile time, so one helper serves both kinds.
    if constexpr (requires(T* x) { x->label; }) c->label = label;
    return c;
  }
};

// Inheriting World lets the tests use scene, journal and Make directly. GoogleTest builds a new
// fixture for each test, so each starts with an empty scene and journal.
struct SceneLists : ::testing::Test, World {};

TEST_F(SceneLists, OnlyTypesWithAStepOrAPressAreCalled) {
  struct Row {
    const char* what;
    std::function<void(World&)> add;
    // How many components the scene should hold in each list after add, not how many calls were
    // made; no frame is stepped here.
    size_t stepped, pressed;
  };
  const std::vector<Row> rows = {
      {"no step", [](World& t) { t.Make<Quiet>("q"); }, 0, 0},
      {"a step", [](World& t) { t.Make<Stepper>("s"); }, 1, 0},
      {"a private step", [](World& t) { t.Make<PrivateStepper>("p"); }, 1, 0},
      {"a step of the base", [](World& t) { t.Make<DerivedStepper>("d"); }, 1, 0},
      {"a press only", [](World& t) { t.Make<Presser>("t"); }, 0, 1},
      {"both", [](World& t) { t.Make<PresserAndStepper>("b"); }, 1, 1},
      {"not told", [](World& t) { t.scene.CreateObject("h")->AddComponent<Handmade>(); }, 1, 1},
  };
  for (const Row& r : rows) {
    // A new World for each row, so the counts come from that row's single component alone.
    World t;
    r.add(t);
    EXPECT_EQ(t.scene.steppedComponentCount(), r.stepped) << r.what;
    EXPECT_EQ(t.scene.pointerDownComponentCount(), r.pressed) << r.what;
  }
}

TEST_F(SceneLists, PressesJoinTheUpdatesInCreationOrderInPressFramesOnly) {
  Make<Stepper>("s1");
  Make<Presser>("t1");
  Make<Quiet>("q");
  Make<PresserAndStepper>("b");
  Make<PrivateStepper>("p");
  Make<Presser>("t2");
  scene.Step(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"s1", "b", "p"}));
  journal.clear();
  // The tap reaches the components in the next Step, which is the press frame; the Step after it
  // sees only the release.
  scene.input().QueueTap({10, 10});
  scene.Step(kDt);
  // Presses and updates share one walk in creation order, not two passes: t1's press falls between
  // the steps of s1 and b, and a component with both gets its press first, "b!" then "b".
  EXPECT_EQ(journal, (std::vector<std::string>{"s1", "t1!", "b!", "b", "p", "t2!"}));
  journal.clear();
  scene.Step(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"s1", "b", "p"})) << "the release is no press";
}

TEST_F(SceneLists, HiddenDisabledAndRemovedComponentsAreNotCalled) {
  auto* hiddenParent = scene.CreateObject("parent");
  Make<Stepper>("under", hiddenParent);
  auto* off = Make<Stepper>("off");
  auto* gone = Make<Presser>("gone");
  auto* kept = Make<Presser>("kept");
  // Hiding the parent must silence "under", whose own object and enabled flag stay on.
  hiddenParent->SetActive(false);
  off->SetEnabled(false);
  // This removes the component alone; its object stays in the scene.
  scene.Destroy(gone);
  scene.input().QueueTap({1, 1});
  scene.Step(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"kept!"}));
  EXPECT_EQ(scene.pointerDownComponentCount(), 1u) << "the removed one left the list";
  (void)kept;
  journal.clear();
  hiddenParent->SetActive(true);
  off->SetEnabled(true);
  scene.Step(kDt);
  // Switched back on, both are stepped again in creation order, so being off did not cost them
  // their places.
  EXPECT_EQ(journal, (std::vector<std::string>{"under", "off"}));
}

class Starter : public eng::ComponentT<Starter> {
 public:
  std::string label = "st";
  void Start() override { Note(label + ":start"); }
  void Update(float) override { Note(label); }
};

TEST_F(SceneLists, AComponentThatWaitsToStartStartsInTheFrameAfterItIsSwitchedOn) {
  struct Row {
    const char* how;
    // Both functions take the same objects, though each row uses only some: hide puts the
    // component out of action before its first frame, show undoes that by one particular route.
    std::function<void(World&, Starter*, eng::GameObject* hiddenParent, eng::GameObject* shown)> hide, show;
  };
  const std::vector<Row> rows = {
      {"its object shown", [](World&, Starter* c, auto*, auto*) { c->gameObject()->SetActive(false); },
       [](World&, Starter* c, auto*, auto*) { c->gameObject()->SetActive(true); }},
      {"its parent shown", [](World&, Starter* c, auto* p, auto*) { c->gameObject()->SetParent(p); },
       [](World&, Starter*, auto* p, auto*) { p->SetActive(true); }},
      {"moved out of a hidden parent", [](World&, Starter* c, auto* p, auto*) { c->gameObject()->SetParent(p); },
       [](World&, Starter* c, auto*, auto* shown) { c->gameObject()->SetParent(shown); }},
      {"enabled", [](World&, Starter* c, auto*, auto*) { c->SetEnabled(false); },
       [](World&, Starter* c, auto*, auto*) { c->SetEnabled(true); }},
  };
  for (const Row& r : rows) {
    World w;
    auto* hiddenParent = w.scene.CreateObject("hidden");
    hiddenParent->SetActive(false);
    auto* shown = w.scene.CreateObject("shown");
    w.Make<Starter>("other");
    // Made without Make, so it keeps the label "st" and can be told from "other" in the journal.
    auto* c = w.scene.CreateObject("c")->AddComponent<Starter>();
    r.hide(w, c, hiddenParent, shown);
    // Three frames go by, so that a Start wrongly run while waiting, in any of them, would show up
    // as an extra entry.
    for (int i = 0; i < 3; ++i) w.scene.Step(kDt);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"other:start", "other", "other", "other"})) << r.how;
    w.journal.clear();
    r.show(w, c, hiddenParent, shown);
    w.scene.Step(kDt);
    // "st:start" stands before "other" although its component was created later: pending starts
    // run ahead of the frame's updates, and the newly started component is updated in that same
    // frame.
    EXPECT_EQ(w.journal, (std::vector<std::string>{"st:start", "other", "st"})) << r.how;
  }
}

// The activity of every object of a tree against a walk up its parents.
void ExpectActivityAgreesWithTheParents(const eng::GameObject& o, const std::string& where) {
  bool walk = true;
  for (const eng::GameObject* p = &o; p; p = p->parent()) walk = walk && p->activeSelf();
  EXPECT_EQ(o.activeInHierarchy(), walk) << where << ": " << o.name;
  for (const auto& c : o.components()) EXPECT_EQ(c->isActiveAndEnabled(), walk && c->enabled()) << where;
  for (size_t i = 0; i < o.childCount(); ++i) ExpectActivityAgreesWithTheParents(*o.child(i), where);
}

TEST_F(SceneLists, ActivityIsKeptThroughEveryChangeOfTheTree) {
  auto* a = scene.CreateObject("a");
  auto* b = scene.CreateObject("b", a);
  auto* c = scene.CreateObject("c", b);
  c->AddComponent<Stepper>();
  auto* d = scene.CreateObject("d");
  // Built outside the scene, with a child of its own, so the kept flags are also checked on a tree
  // that no scene holds.
  eng::GameObject tmpl("template");
  tmpl.AddComponent<Stepper>();
  tmpl.AdoptChild(std::make_unique<eng::GameObject>("inner"))->AddComponent<Quiet>();

  // The steps build on one another, so their order matters. For example, b is hidden by its own
  // flag while a is hidden, so showing a must leave b and c inactive; later b is shown under the
  // hidden d and must still be inactive until it moves to the top.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"hide the root", [&] { a->SetActive(false); }},
      {"hide the middle too", [&] { b->SetActive(false); }},
      {"show the root", [&] { a->SetActive(true); }},
      {"move the hidden middle under another root", [&] { b->SetParent(d); }},
      {"hide that root", [&] { d->SetActive(false); }},
      {"show the middle under the hidden root", [&] { b->SetActive(true); }},
      {"move the middle to the top", [&] { b->SetParent(nullptr); }},
      {"move the leaf under the hidden root", [&] { c->SetParent(d); }},
      {"copy a template under the hidden root", [&] { scene.Instantiate(tmpl, d); }},
      {"show the root with its copy", [&] { d->SetActive(true); }},
      {"copy a hidden template", [&] {
         // The template is hidden only while it is copied, so the copy under the visible a has to
         // be inactive through its own flag.
         tmpl.SetActive(false);
         scene.Instantiate(tmpl, a);
         tmpl.SetActive(true);
       }},
      {"copy an inner object of a hidden tree", [&] {
         b->SetActive(false);
         scene.Instantiate(*b, a);
       }},
      {"a component added to a hidden object", [&] { b->AddComponent<Quiet>(); }},
  };
  for (const auto& [what, change] : steps) {
    // The check comes before Step, so the flags must be right as soon as the change returns, not
    // merely after the next frame.
    change();
    for (size_t i = 0; i < scene.rootCount(); ++i) ExpectActivityAgreesWithTheParents(*scene.root(i), what);
    ExpectActivityAgreesWithTheParents(tmpl, what);
    scene.Step(kDt);
  }
}

TEST_F(SceneLists, ListsByTypeFollowComponentsAsTheyComeAndGo) {
  auto* early = Make<Stepper>("early");
  auto* derived = Make<DerivedStepper>("derived");
  // Asked for after some exist, then kept.
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(true), (std::vector<Stepper*>{early, derived}))
      << "subclasses too, in creation order";
  // These two are made after the list was first asked for, so they must be added to a list that
  // already exists.
  auto* late = Make<Stepper>("late");
  auto* hidden = Make<Stepper>("hidden");
  hidden->gameObject()->SetActive(false);
  // Without the true argument, components on inactive objects are left out, so "hidden" is missing
  // here but present in the calls that pass true.
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(), (std::vector<Stepper*>{early, derived, late}));
  EXPECT_EQ(scene.FindObjectOfType<Stepper>(), early);

  scene.Destroy(early->gameObject());
  scene.Destroy(static_cast<eng::Component*>(late));
  std::vector<Stepper*> seen;
  // ComponentsOfType also yields components on inactive objects, which is why "hidden" is among
  // those seen.
  for (Stepper* s : scene.ComponentsOfType<Stepper>()) seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<Stepper*>{early, derived, hidden}))
      << "an object destroyed in this frame is there until the frame ends, a removed component is not";
  scene.Step(kDt);
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(true), (std::vector<Stepper*>{derived, hidden}));

  // A copy's components join the lists; a type never made has an empty list.
  eng::GameObject tmpl("t");
  tmpl.AddComponent<Stepper>();
  eng::GameObject* copy = scene.Instantiate(tmpl);
  // The copy's Stepper is the newest in the scene, so in creation order it must be last.
  EXPECT_EQ(scene.FindObjectsOfType<Stepper>(true).back(), copy->GetComponent<Stepper>());
  EXPECT_TRUE(scene.ComponentsOfType<Presser>().empty());
  EXPECT_EQ(scene.FindObjectOfType<Presser>(true), nullptr);
}

// A type listed that is not the first base: its place inside the component
// differs from the component's own.
struct Tappable {
  virtual ~Tappable() = default;
  int taps = 0;
};
// Tappable is no Component, so getting from a component to it takes a cast that moves the address;
// a list must store the moved pointer.
class Button : public Tappable, public eng::ComponentT<Button> {};
class Toggle : public Tappable, public eng::ComponentT<Toggle> {
 public:
  double state = 0;
};

TEST_F(SceneLists, ListsByTypeHoldTheRightPointersWhateverTheOrderOfTypesAndAsks) {
  auto* b1 = Make<Button>("b1");
  EXPECT_EQ(scene.FindObjectsOfType<Tappable>(true), (std::vector<Tappable*>{b1}));
  // A type met after the list was made, and a list made after both types were met.
  auto* t1 = Make<Toggle>("t1");
  // The second Button arrives when both types are already known to the list, after a Toggle was
  // the first of its type.
  auto* b2 = Make<Button>("b2");
  EXPECT_EQ(scene.FindObjectsOfType<Tappable>(true), (std::vector<Tappable*>{b1, t1, b2}));
  EXPECT_EQ(scene.FindObjectsOfType<Toggle>(true), (std::vector<Toggle*>{t1}));
  // No toggle lives while the next list is made; the one made after must join it.
  scene.Destroy(t1->gameObject());
  scene.Step(kDt);
  EXPECT_EQ(scene.FindObjectsOfType<Button>(true), (std::vector<Button*>{b1, b2}));
  EXPECT_TRUE(scene.FindObjectsOfType<Stepper>(true).empty());
  auto* t2 = Make<Toggle>("t2");
  auto* b3 = Make<Button>("b3");
  EXPECT_EQ(scene.FindObjectsOfType<Tappable>(true), (std::vector<Tappable*>{b1, b2, t2, b3}));
  EXPECT_EQ(scene.FindObjectsOfType<Button>(true), (std::vector<Button*>{b1, b2, b3}));
  // Writing through the listed pointers proves their addresses: each of the four counters goes
  // from 0 to 1, giving 4.
  for (Tappable* t : scene.ComponentsOfType<Tappable>()) ++t->taps;
  EXPECT_EQ(b1->taps + b2->taps + t2->taps + b3->taps, 4) << "each pointer is its own component's";

  // Many go at once, over several frames, and the lists stay right as the
  // scene tidies its own list of components; a list asked for last sees
  // only the living.
  std::vector<Button*> many;
  for (int i = 0; i < 300; ++i) many.push_back(Make<Button>("m" + std::to_string(i)));
  // Of m0 to m299 this takes 0, 3, ... 297, and the next round takes 1, 4, ... 298, a hundred
  // each. Left are 2, 5, ... 299, which with the four older components makes 104 entries.
  for (int i = 0; i < 300; i += 3) scene.Destroy(many[i]->gameObject());
  scene.Step(kDt);
  for (int i = 1; i < 300; i += 3) scene.Destroy(many[i]->gameObject());
  scene.Step(kDt);
  std::vector<Tappable*> left{b1, b2, t2, b3};
  for (int i = 2; i < 300; i += 3) left.push_back(many[i]);
  EXPECT_EQ(scene.FindObjectsOfType<Tappable>(true), left);
  scene.Destroy(b2->gameObject());
  scene.Destroy(many[299]->gameObject());
  scene.Step(kDt);
  // Index 1 is b2, and the last entry is many[299], since 299 is the last index that leaves 2 when
  // divided by 3: the two just destroyed.
  left.erase(left.begin() + 1);
  left.pop_back();
  EXPECT_EQ(scene.FindObjectsOfType<Tappable>(true), left);
  EXPECT_EQ(scene.FindObjectsOfType<Handmade>(true), std::vector<Handmade*>{});
  auto* lastToggle = Make<Toggle>("t3");
  EXPECT_EQ(scene.FindObjectsOfType<Toggle>(true), (std::vector<Toggle*>{t2, lastToggle}));
}

// Extends a ComponentT type without it: its Clone is Stepper's, so a copy of
// its object holds a plain Stepper.
class SlicedStepper : public Stepper {};

// GetComponent must return the first component, in the order they were added, that a dynamic_cast
// accepts. The objects mix direct types, derived ones and a second base, so that a remembered
// answer for one type cannot pass for another.
TEST_F(SceneLists, AnObjectAsksItsComponentsForATypeAsACastWouldAnswer) {
  // Each object's components, asked for every type in turn, twice (the second
  // answer is the one looked up), and their copies' after them.
  eng::GameObject* objects[] = {scene.CreateObject("a"), scene.CreateObject("b"), scene.CreateObject("c")};
  objects[0]->AddComponent<Toggle>();
  objects[0]->AddComponent<Stepper>();
  objects[1]->AddComponent<SlicedStepper>();
  objects[1]->AddComponent<Button>();
  objects[2]->AddComponent<Handmade>();
  objects[2]->AddComponent<DerivedStepper>();
  auto check = [](eng::GameObject* o, const char* what) {
    // The reference answer by plain search. The argument is a null pointer that only carries the
    // type to look for.
    auto first = [&](auto* asked) {
      using T = std::remove_pointer_t<decltype(asked)>;
      for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return static_cast<T*>(nullptr);
    };
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(o->GetComponent<Tappable>(), first(static_cast<Tappable*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<Button>(), first(static_cast<Button*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<Toggle>(), first(static_cast<Toggle*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<Stepper>(), first(static_cast<Stepper*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<DerivedStepper>(), first(static_cast<DerivedStepper*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<SlicedStepper>(), first(static_cast<SlicedStepper*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<Handmade>(), first(static_cast<Handmade*>(nullptr))) << what << o->name;
      EXPECT_EQ(o->GetComponent<Quiet>(), nullptr) << what << o->name;
    }
  };
  for (eng::GameObject* o : objects) check(o, "made ");
  // Makes sure the original does answer to SlicedStepper; otherwise the null expected of its copy
  // below would prove nothing.
  ASSERT_NE(objects[1]->GetComponent<SlicedStepper>(), nullptr);
  for (eng::GameObject* o : objects) check(scene.Instantiate(*o), "copy of ");
  EXPECT_EQ(scene.Instantiate(*objects[1])->GetComponent<SlicedStepper>(), nullptr)
      << "the copy holds a Stepper, whatever its original was";
}

TEST_F(SceneLists, RenderersAndCanvasesOfTheFrontEndAreKept) {
  // Reads both lists anew at each call and turns them into their owners, so objects can be
  // compared directly.
  auto collect = [&] {
    std::pair<std::vector<eng::GameObject*>, std::vector<eng::GameObject*>> out;
    for (eng::MeshRenderer* r : scene.meshRenderers()) out.first.push_back(r->gameObject());
    for (eng::Canvas* c : scene.canvases()) out.second.push_back(c->gameObject());
    return out;
  };
  auto* cube = scene.CreateObject("cube");
  cube->AddComponent<eng::MeshRenderer>();
  auto* ui = scene.CreateObject("Canvas");
  ui->AddComponent<eng::Canvas>();
  EXPECT_EQ(collect().first, (std::vector<eng::GameObject*>{cube}));
  EXPECT_EQ(collect().second, (std::vector<eng::GameObject*>{ui}));
  auto* second = scene.CreateObject("cube2");
  second->AddComponent<eng::MeshRenderer>();
  scene.Destroy(cube);
  // A destroyed object stays until its frame ends, so a Step is needed before the lists can be
  // expected to drop it.
  scene.Step(kDt);
  EXPECT_EQ(collect().first, (std::vector<eng::GameObject*>{second}));
  scene.Destroy(ui);
  scene.Step(kDt);
  EXPECT_TRUE(collect().second.empty());
}

// Both methods raise the same counter, so calls is the number of pending calls that fired,
// whatever their name.
class Caller : public eng::ComponentT<Caller> {
 public:
  int calls = 0;
  void Ring() { ++calls; }
  void Chime() { ++calls; }
  // Ties the names given to Invoke to the methods they run. The table is static, built at the
  // first call and shared by all Callers.
  const InvokeTable& Invocables() const override {
    static const InvokeTable t = {{"Ring", Method<Caller, &Caller::Ring>}, {"Chime", Method<Caller, &Caller::Chime>}};
    return t;
  }
};

TEST_F(SceneLists, IsInvokingAnswersRightThroughScheduleCancelFireAndCopy) {
  auto* a = scene.CreateObject("a")->AddComponent<Caller>();
  auto* b = scene.CreateObject("b")->AddComponent<Caller>();
  EXPECT_FALSE(a->IsInvoking("Ring"));
  a->Invoke("Ring", 0.05f);
  a->Invoke("Chime", 0.5f);
  // The same name on another component, so that a count kept by name alone, not by component,
  // would give wrong answers.
  b->Invoke("Ring", 0.05f);
  EXPECT_TRUE(a->IsInvoking("Ring"));
  EXPECT_TRUE(a->IsInvoking("Chime"));
  a->CancelInvoke("Chime");
  EXPECT_FALSE(a->IsInvoking("Chime"));
  EXPECT_TRUE(a->IsInvoking("Ring"));

  // A copy of an object with pending calls has none of its own.
  eng::GameObject* copy = scene.Instantiate(*a->gameObject());
  auto* c = copy->GetComponent<Caller>();
  EXPECT_FALSE(c->IsInvoking("Ring"));
  c->Invoke("Chime", 0.1f);

  // Four frames make about 0.067 s: past the 0.05 s of both Rings, short of the 0.1 s of the
  // copy's Chime. Three frames would land on 0.05 itself, where rounding decides.
  for (int i = 0; i < 4; ++i) scene.Step(kDt);
  EXPECT_FALSE(a->IsInvoking("Ring")) << "fired";
  EXPECT_FALSE(b->IsInvoking("Ring"));
  EXPECT_TRUE(c->IsInvoking("Chime"));
  EXPECT_EQ(a->calls, 1);
  // After two frames, about 0.033 s, the 0.02 s call has fired and the 0.04 s one has not; the
  // third frame, at 0.05 s, fires it. With the earlier Ring that makes 3 calls.
  a->Invoke("Ring", 0.02f);
  a->Invoke("Ring", 0.04f);
  scene.Step(kDt);
  scene.Step(kDt);
  EXPECT_TRUE(a->IsInvoking("Ring")) << "the second of two calls of the same name is still to come";
  scene.Step(kDt);
  EXPECT_FALSE(a->IsInvoking("Ring"));
  EXPECT_EQ(a->calls, 3);
  for (int i = 0; i < 4; ++i) scene.Step(kDt);
  EXPECT_FALSE(c->IsInvoking("Chime"));
  EXPECT_EQ(c->calls, 1);
  // Only about 0.18 s have passed in all, so the Chime set for 0.5 s is absent because it was
  // cancelled, not because it fired.
  EXPECT_EQ(scene.pendingInvokeCount(), 0u);
}

}  // namespace
