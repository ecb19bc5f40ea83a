// The update phase steps runs of consecutive components of one type with one
// call each; the order, and what a component does to the others mid-frame,
// must come out exactly as if each were called on its own. Releases join the
// updates as presses do.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::vector<std::string>* gJournal = nullptr;
void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}

// Two types with a step, so that runs start and end; each may act when stepped.
// Each knows its kind, so that a step of the wrong type shows in the journal.
template <int K>
class Step : public eng::ComponentT<Step<K>> {
 public:
  int kind = K;
  std::string label;
  std::function<void()> act;
  void Update(float) override {
    Note(kind == K ? label : label + " stepped as another type");
    if (act) act();
  }
};
using A = Step<0>;
using B = Step<1>;

class Quiet : public eng::ComponentT<Quiet> {
 public:
  std::string label;
};

// Classes that extend a ComponentT type without going through ComponentT.
class Louder : public A {
 public:
  void Update(float) override { Note(label + "+"); }
};
class Woken : public Quiet {
 public:
  void Update(float) override { Note(label + "~"); }
  void OnPointerUp() override { Note(label + "^"); }
};

class Taker : public eng::ComponentT<Taker> {
 public:
  std::string label;
  void OnPointerUp() override { Note(label + "^"); }
};
class AllThree : public eng::ComponentT<AllThree> {
 public:
  std::string label;
  void Update(float) override { Note(label); }
  void OnPointerDown() override { Note(label + "!"); }
  void OnPointerUp() override { Note(label + "^"); }
};

class Thrower : public eng::ComponentT<Thrower> {
 public:
  int kind = 99;  // laid out as a Step
  std::string label;
  std::function<void()> act;
  void Update(float) override {
    Note(label);
    if (label == "boom") throw std::runtime_error("the step of boom failed");
  }
};

// A scene whose components write what is called into a journal.
struct World {
  std::vector<std::string> journal;
  eng::Scene scene;
  World() { gJournal = &journal; }
  ~World() { gJournal = nullptr; }

  template <class T>
  T* Make(const std::string& label) {
    auto* c = scene.CreateObject(label)->AddComponent<T>();
    c->label = label;
    return c;
  }
  std::vector<std::string> Frame() {
    journal.clear();
    scene.Step(kDt);
    return journal;
  }
};

struct StepRuns : ::testing::Test, World {};

using Lines = std::vector<std::string>;

// Blocks of one type, `size` long: with blocks of one the scene steps each on
// its own, with longer ones run by run; the order is the same.
TEST_F(StepRuns, StepsFollowCreationOrderAcrossTypesAndRuns) {
  for (int size : {1, 2, 5}) {
    World t;
    Lines order;
    // Makes a block of `size` of T; those with a step note label + mark.
    auto block = [&]<class T>(T*, const std::string& name, bool stepped, const std::string& mark) {
      for (int i = 0; i < size; ++i) {
        t.Make<T>(name + std::to_string(i));
        if (stepped) order.push_back(name + std::to_string(i) + mark);
      }
    };
    block(static_cast<A*>(nullptr), "a", true, "");
    block(static_cast<B*>(nullptr), "b", true, "");
    block(static_cast<Quiet*>(nullptr), "q", false, "");
    block(static_cast<A*>(nullptr), "c", true, "");
    block(static_cast<Louder*>(nullptr), "l", true, "+");
    block(static_cast<A*>(nullptr), "d", true, "");
    block(static_cast<B*>(nullptr), "e", true, "");
    EXPECT_EQ(t.Frame(), order) << "blocks of " << size;
    EXPECT_EQ(t.Frame(), order) << "blocks of " << size;
    // a | b | c | l (a further class: stepped one by one, a run of its own) | d | e
    EXPECT_EQ(t.scene.stepRunCount(), 6u) << "blocks of " << size;
  }
}

TEST_F(StepRuns, ManyOfOneTypeAreOneRun) {
  for (int i = 0; i < 50; ++i) Make<A>("a" + std::to_string(i));
  EXPECT_EQ(scene.stepRunCount(), 1u);
  Lines all;
  for (int i = 0; i < 50; ++i) all.push_back("a" + std::to_string(i));
  EXPECT_EQ(Frame(), all);
}

// What the second of a run of five does to the others while it is stepped.
TEST_F(StepRuns, ChangesMadeMidRunTakeEffectAsForSingleCalls) {
  struct Row {
    const char* what;
    std::function<void(World&, std::vector<A*>&)> act;
    Lines thisFrame, nextFrame;
  };
  const Lines all = {"r0", "r1", "r2", "r3", "r4"};
  const std::vector<Row> rows = {
      {"destroys a later one",
       [](World& t, std::vector<A*>& r) { t.scene.Destroy(r[3]); },
       {"r0", "r1", "r2", "r4"},
       {"r0", "r1", "r2", "r4"}},
      {"destroys an earlier one",
       [](World& t, std::vector<A*>& r) { t.scene.Destroy(r[0]); },
       all,
       {"r1", "r2", "r3", "r4"}},
      {"destroys itself",
       [](World& t, std::vector<A*>& r) { t.scene.Destroy(r[1]); },
       all,
       {"r0", "r2", "r3", "r4"}},
      // An object goes at the end of the frame; its components still step in it.
      {"destroys the object of a later one",
       [](World& t, std::vector<A*>& r) { t.scene.Destroy(r[2]->gameObject()); },
       all,
       {"r0", "r1", "r3", "r4"}},
      {"disables a later one",
       [](World&, std::vector<A*>& r) { r[4]->SetEnabled(false); },
       {"r0", "r1", "r2", "r3"},
       {"r0", "r1", "r2", "r3"}},
      {"hides the object of a later one",
       [](World&, std::vector<A*>& r) { r[2]->gameObject()->SetActive(false); },
       {"r0", "r1", "r3", "r4"},
       {"r0", "r1", "r3", "r4"}},
      {"disables an earlier one",
       [](World&, std::vector<A*>& r) { r[0]->SetEnabled(false); },
       all,
       {"r1", "r2", "r3", "r4"}},
      {"switches a later one back on", [](World&, std::vector<A*>& r) { r[3]->SetEnabled(true); }, all, all},
      {"adds one of the same type",
       [](World& t, std::vector<A*>&) { t.Make<A>("new"); },
       all,
       {"r0", "r1", "r2", "r3", "r4", "new"}},
      {"adds one of another type",
       [](World& t, std::vector<A*>&) { t.Make<B>("new"); },
       all,
       {"r0", "r1", "r2", "r3", "r4", "new"}},
      {"adds one that is switched on at once",
       [](World& t, std::vector<A*>&) { t.Make<A>("new")->SetEnabled(true); },
       all,
       {"r0", "r1", "r2", "r3", "r4", "new"}},
  };
  for (const Row& row : rows) {
    World t;
    std::vector<A*> run;
    for (int i = 0; i < 5; ++i) run.push_back(t.Make<A>("r" + std::to_string(i)));
    t.Frame();  // all started
    if (std::string(row.what) == "switches a later one back on") run[3]->SetEnabled(false);
    bool acted = false;  // once: r1 may be gone after the frame
    run[1]->act = [&] {
      if (!acted) row.act(t, run);
      acted = true;
    };
    EXPECT_EQ(t.Frame(), row.thisFrame) << row.what;
    EXPECT_EQ(t.Frame(), row.nextFrame) << row.what;
  }
}

// Removals shift the runs: each component must still get its own type's step.
TEST_F(StepRuns, RunsFollowRemovalsBetweenTypes) {
  auto* a1 = Make<A>("a1");
  Make<A>("a2");
  Make<A>("a3");
  auto* t1 = Make<Taker>("t1");
  Make<Thrower>("h1");
  Make<Thrower>("h2");
  Make<A>("a4");
  Make<A>("a5");
  auto* b1 = Make<B>("b1");
  auto* b2 = Make<B>("b2");
  Make<Thrower>("h3");
  Make<Thrower>("h4");
  EXPECT_EQ(Frame(), (Lines{"a1", "a2", "a3", "h1", "h2", "a4", "a5", "b1", "b2", "h3", "h4"}));
  scene.Destroy(a1);
  scene.Destroy(t1);
  const Lines after = {"a2", "a3", "h1", "h2", "a4", "a5", "b1", "b2", "h3", "h4"};
  EXPECT_EQ(Frame(), after);
  EXPECT_EQ(Frame(), after);
  scene.Destroy(b1->gameObject());
  scene.Destroy(b2);
  Make<Thrower>("h5");
  EXPECT_EQ(Frame(), (Lines{"a2", "a3", "h1", "h2", "a4", "a5", "b1", "h3", "h4", "h5"}))
      << "b1's object goes at the end of this frame";
  EXPECT_EQ(Frame(), (Lines{"a2", "a3", "h1", "h2", "a4", "a5", "h3", "h4", "h5"}));
  EXPECT_EQ(scene.stepRunCount(), 4u) << "the throwers left at the end are one run";
  EXPECT_TRUE(scene.errors().empty());
}

TEST_F(StepRuns, AStepThatThrowsIsReportedAndTheRunGoesOn) {
  Make<Thrower>("t1");
  Make<Thrower>("boom");
  Make<Thrower>("t3");
  Make<A>("a");
  EXPECT_EQ(Frame(), (Lines{"t1", "boom", "t3", "a"}));
  ASSERT_EQ(scene.errors().size(), 1u);
  EXPECT_EQ(scene.errors()[0], "the step of boom failed");
  EXPECT_EQ(Frame(), (Lines{"t1", "boom", "t3", "a"}));
  EXPECT_EQ(scene.errors().size(), 2u);
}

TEST_F(StepRuns, AFurtherClassGetsItsOwnOverridesCalled) {
  Make<A>("a");
  Make<Louder>("l");
  Make<Woken>("w");
  EXPECT_EQ(Frame(), (Lines{"a", "l+", "w~"}));
  scene.input().QueueTap({1, 1});
  EXPECT_EQ(Frame(), (Lines{"a", "l+", "w^", "w~"}));
}

TEST_F(StepRuns, ReleasesJoinTheUpdatesInReleaseFramesOnly) {
  Make<A>("a");
  Make<Taker>("t");
  Make<AllThree>("x");
  Make<Quiet>("q");
  Make<Taker>("u");
  EXPECT_EQ(scene.pointerUpComponentCount(), 3u);
  EXPECT_EQ(Frame(), (Lines{"a", "x"}));
  scene.input().QueuePress({5, 5});
  EXPECT_EQ(Frame(), (Lines{"a", "x!", "x"})) << "a press alone";
  EXPECT_EQ(Frame(), (Lines{"a", "x"})) << "held";
  scene.input().QueueRelease({5, 5});
  EXPECT_EQ(Frame(), (Lines{"a", "t^", "x^", "x", "u^"})) << "the release";
  scene.input().QueueTap({5, 5});
  EXPECT_EQ(Frame(), (Lines{"a", "t^", "x!", "x^", "x", "u^"})) << "a press and its release in one frame";
  scene.input().QueueRelease({5, 5});
  EXPECT_EQ(Frame(), (Lines{"a", "x"})) << "a release with nothing held is none";
}

TEST_F(StepRuns, HiddenOrDisabledComponentsTakeNoRelease) {
  auto* t = Make<Taker>("t");
  auto* u = Make<Taker>("u");
  Make<Taker>("v");
  t->SetEnabled(false);
  u->gameObject()->SetActive(false);
  scene.input().QueueTap({5, 5});
  EXPECT_EQ(Frame(), (Lines{"v^"}));
}

}  // namespace
