// The frame loop: delayed calls by name, routines, end-of-frame destruction,
// start order and determinism.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

// One step is 1/60 s, so seconds become frames by multiplying by 60: 0.1 s is 6 steps.
constexpr float kDt = 1.0f / 60;

// Writes what happens to it into a shared journal.
class Probe : public eng::ComponentT<Probe> {
 public:
  // Null until MakeProbe sets it; Note drops whatever it is told while this is null.
  std::vector<std::string>* journal = nullptr;
  std::string label = "probe";
  int updates = 0;

  void Start() override { Note("start"); }
  void Update(float) override { ++updates; }
  void OnDestroy() override { Note("destroy"); }
  // The frame number goes into the note, so a test can check when a call ran and not just that it
  // ran.
  void Ping() { Note("ping@" + std::to_string(scene()->frameCount())); }
  void Pong() { Note("pong@" + std::to_string(scene()->frameCount())); }
  void Fail() { throw std::runtime_error("probe failed on purpose"); }
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  // Maps the names that Invoke can call to methods. The table is built on first use and shared by
  // the probes. A name that is not in it, such as "Nope", is logged and the frame goes on.
  const InvokeTable& Invocables() const override {
    static const InvokeTable t = {{"Ping", Method<Probe, &Probe::Ping>},
                                  {"Pong", Method<Probe, &Probe::Pong>},
                                  {"Fail", Method<Probe, &Probe::Fail>}};
    return t;
  }

  // A coroutine that notes a step before each wait and "done" after the last one: a count of 2
  // gives step0, step1, done. It uses this probe whenever it resumes, so it must not be resumed
  // once the probe is gone.
  eng::Routine Steps(float wait, int count) {
    for (int i = 0; i < count; ++i) {
      Note("step" + std::to_string(i) + "@" + std::to_string(scene()->frameCount()));
      co_await eng::WaitForSeconds(wait);
    }
    Note("done@" + std::to_string(scene()->frameCount()));
  }
};

struct SceneTest : ::testing::Test {
  std::vector<std::string> journal;  // outlives the scene, whose objects write into it
  // Has to stay below the journal: members are destroyed in reverse order, so the scene goes while
  // the journal still exists.
  eng::Scene scene;

  // Journal and label are set only after AddComponent returns. That is early enough for the start
  // note, because Start is first called in a step.
  Probe* MakeProbe(const std::string& label, eng::GameObject* parent = nullptr) {
    auto* obj = scene.CreateObject(label, parent);
    auto* p = obj->AddComponent<Probe>();
    p->journal = &journal;
    p->label = label;
    return p;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kDt);
  }
};

TEST_F(SceneTest, DelayedCallByNameFiresInFirstFrameAtOrAfterItsTime) {
  Probe* p = MakeProbe("a");
  p->Invoke("Ping", 1.0f);  // 60 frames of 1/60 s
  p->Invoke("Pong", 0.0f);  // next frame
  Run(59);
  // Start comes before the delayed call of the same frame. After 59 steps only 59/60 s have
  // passed, so Ping is still waiting.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "a:pong@1"}));
  Run(1);
  EXPECT_EQ(journal.back(), "a:ping@60");
  EXPECT_FALSE(p->IsInvoking("Ping"));
}

TEST_F(SceneTest, DelayedCallsRunInOrderOfDueTime) {
  Probe* p = MakeProbe("a");
  // Queued in reverse of their due times: 0.02 s is 1.2 frames and so falls to frame 2, while 0.05
  // s is 3 frames.
  p->Invoke("Pong", 0.05f);
  p->Invoke("Ping", 0.02f);
  Run(3);
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[1], "a:ping@2");
  EXPECT_EQ(journal[2], "a:pong@3");
}

TEST_F(SceneTest, UnknownNameAndThrowingCallAreLoggedAndTheFrameGoesOn) {
  eng::Log::Clear();
  Probe* p = MakeProbe("a");
  p->Invoke("Nope", 0);
  // Queued ahead of Ping, so the note from Ping shows that an exception in one call does not end
  // the frame.
  p->Invoke("Fail", 0);
  p->Invoke("Ping", 0);
  Run(1);
  EXPECT_TRUE(eng::Log::Contains("Nope"));
  EXPECT_TRUE(eng::Log::Contains("probe failed on purpose"));
  EXPECT_EQ(journal.back(), "a:ping@1");
}

TEST_F(SceneTest, CancelInvokeDropsOnlyThatName) {
  Probe* p = MakeProbe("a");
  p->Invoke("Ping", 0.1f);
  p->Invoke("Pong", 0.1f);
  p->CancelInvoke("Ping");
  Run(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "a:pong@6"}));
}

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  Probe* parent = MakeProbe("parent");
  Probe* child = MakeProbe("child", parent->gameObject());
  // These references turn false once their objects are gone, whereas the raw probe pointers must
  // not be followed after the second step.
  eng::ObjRef parentRef = parent->gameObject();
  eng::ObjRef childRef = child->gameObject();
  Run(1);
  scene.Destroy(parent->gameObject());
  // Still readable in the frame of its destruction.
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(parentRef->isDestroyed());
  // The mark reaches the child at once, although only the parent was passed to Destroy.
  EXPECT_TRUE(childRef->isDestroyed());
  EXPECT_EQ(child->gameObject()->parent(), parent->gameObject());
  Run(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(scene.objectCount(), 0u);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "child:destroy"), journal.end());
}

TEST_F(SceneTest, DelayedDestroyWaitsItsTime) {
  Probe* p = MakeProbe("a");
  eng::ObjRef ref = p->gameObject();
  scene.Destroy(p->gameObject(), 0.5f);
  // 0.5 s is 30 frames: 29 steps leave the object in place and the 30th removes it.
  Run(29);
  EXPECT_TRUE(ref);
  Run(1);
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, PendingCallsAndRoutinesOfADestroyedObjectAreDropped) {
  Probe* p = MakeProbe("a");
  p->Invoke("Ping", 0.1f);
  p->StartRoutine(p->Steps(0.05f, 10));
  Run(1);
  scene.Destroy(p->gameObject());
  Run(1);
  // Ping was due at frame 6 and the routine had most of its waits left, so neither would have
  // ended by itself by now.
  EXPECT_EQ(scene.pendingInvokeCount(), 0u);
  EXPECT_EQ(scene.routineCount(), 0u);
  // Measured after the frame that destroyed the probe, so only a late call or routine step could
  // lengthen the journal.
  size_t before = journal.size();
  Run(30);
  EXPECT_EQ(journal.size(), before);
}

TEST_F(SceneTest, RoutineRunsAtOnceToItsFirstWaitThenByGameTime) {
  Probe* p = MakeProbe("a");
  Run(1);
  journal.clear();
  p->StartRoutine(p->Steps(0.03f, 2));  // 0.03 s is two frames of 1/60
  EXPECT_EQ(journal, (std::vector<std::string>{"a:step0@1"}));
  Run(1);
  // At frame 2 only about 0.017 s of the 0.03 s has passed.
  EXPECT_EQ(journal.size(), 1u);
  Run(1);
  EXPECT_EQ(journal.back(), "a:step1@3");
  Run(2);
  EXPECT_EQ(journal.back(), "a:done@5");
  EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(SceneTest, RoutineWithZeroWaitResumesNextFrame) {
  Probe* p = MakeProbe("a");
  Run(1);
  journal.clear();
  p->StartRoutine(p->Steps(0.0f, 1));
  Run(1);
  // A wait of zero still suspends the routine, so "done" is noted in frame 2 and not in frame 1.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:step0@1", "a:done@2"}));
}

TEST_F(SceneTest, ComponentsCreatedDuringAFrameStartInTheNext) {
  Probe* p = MakeProbe("a");
  Run(1);
  Probe* late = MakeProbe("late");
  EXPECT_EQ(late->updates, 0);
  Run(1);
  EXPECT_EQ(late->updates, 1);
  EXPECT_EQ(p->updates, 2);
}

TEST_F(SceneTest, InactiveObjectsGetNoStepsUntilActive) {
  Probe* parent = MakeProbe("parent");
  Probe* child = MakeProbe("child", parent->gameObject());
  parent->gameObject()->SetActive(false);
  Run(3);
  EXPECT_EQ(child->updates, 0);
  // Start is put off along with the updates, and the check after activation shows that it then
  // runs exactly once.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child:start"), 0);
  parent->gameObject()->SetActive(true);
  Run(1);
  EXPECT_EQ(child->updates, 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child:start"), 1);
}

TEST(SceneTransform, SetParentKeepsTheWorldPlace) {
  eng::Scene scene;
  auto* a = scene.CreateObject("a");
  auto* b = scene.CreateObject("b");
  a->SetPosition({3, 0, -2});
  b->SetPosition({1, 2, 5});
  b->SetParent(a);
  EXPECT_EQ(b->position(), (eng::Vec3{1, 2, 5}));
  // The local place is the world place less that of the parent: (1, 2, 5) - (3, 0, -2) = (-2, 2,
  // 7).
  EXPECT_EQ(b->localPosition(), (eng::Vec3{-2, 2, 7}));
  a->Translate({1, 0, 0});
  EXPECT_EQ(b->position(), (eng::Vec3{2, 2, 5}));
  b->SetParent(nullptr);
  EXPECT_EQ(b->position(), (eng::Vec3{2, 2, 5}));
  EXPECT_EQ(scene.rootCount(), 2u);
}

// A component that refers to an object of its own template tree.
class Pointer : public eng::ComponentT<Pointer> {
 public:
  eng::ObjRef target;
  // Gives the component a chance to replace its reference through the map, which yields the copy
  // for an object inside the tree and the same object for one outside it.
  void RemapRefs(const std::function<eng::GameObject*(eng::GameObject*)>& map) override {
    target = map(target.get());
  }
};

TEST(SceneTemplates, InstantiateCopiesTheTreeAndPointsInnerRefsAtTheCopies) {
  eng::Scene s;
  auto* root = s.CreateObject("wall");
  root->tag = "Wall";
  auto* arrow = s.CreateObject("arrow", root);
  arrow->SetActive(false);
  arrow->SetLocalPosition({0, 0.5f, 0});
  auto* outside = s.CreateObject("elsewhere");
  auto* inner = root->AddComponent<Pointer>();
  inner->target = arrow;
  auto* outer = root->AddComponent<Pointer>();
  outer->target = outside;

  auto* copy = s.Instantiate(*root, nullptr, {4, 0, -1});
  ASSERT_EQ(copy->childCount(), 1u);
  eng::GameObject* copiedArrow = copy->child(0);
  EXPECT_NE(copiedArrow, arrow);
  EXPECT_EQ(copy->tag, "Wall");
  EXPECT_FALSE(copiedArrow->activeSelf());
  // The copied root stands at (4, 0, -1) and the arrow keeps its local offset of (0, 0.5, 0).
  EXPECT_EQ(copiedArrow->position(), (eng::Vec3{4, 0.5f, -1}));
  const auto& pointers = copy->components();
  // The casts below rely on the copy keeping the order in which the two components were added:
  // inner first, then outer.
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(static_cast<Pointer*>(pointers[0].get())->target.get(), copiedArrow);
  // A reference out of the copied tree stays as it was.
  EXPECT_EQ(static_cast<Pointer*>(pointers[1].get())->target.get(), outside);
}

// Random draws and spawned objects in a fixed order: two runs with one seed agree.
class Spawner : public eng::ComponentT<Spawner> {
 public:
  // Must be set before the first step, since Update writes through it without a null check.
  std::vector<float>* trace = nullptr;
  void Update(float dt) override {
    float r = scene()->random().Range(0.0f, 360.0f);
    trace->push_back(r);
    auto* o = scene()->CreateObject("spark");
    o->SetPosition({r, 0, 0});
    // The draw also sets the lifetime, from 0 to 1 s: a draw of 180 lasts 0.5 s. The object count
    // in the trace therefore depends on timed destruction as well as on the draws.
    scene()->Destroy(o, r / 360.0f);
    gameObject()->Translate({dt, 0, 0});
    trace->push_back(gameObject()->position().x);
    trace->push_back(static_cast<float>(scene()->objectCount()));
  }
};

std::vector<float> RunSpawner(uint64_t seed) {
  eng::Scene scene(seed);
  std::vector<float> trace;
  scene.CreateObject("spawner")->AddComponent<Spawner>()->trace = &trace;
  for (int i = 0; i < 120; ++i) scene.Step(kDt);
  return trace;
}

TEST(SceneDeterminism, SameSeedSameFrames) {
  // Compares 360 floats, three for each of 120 frames, for exact equality. The second check shows
  // that the seed really affects the trace.
  EXPECT_EQ(RunSpawner(7), RunSpawner(7));
  EXPECT_NE(RunSpawner(7), RunSpawner(8));
}

}  // namespace

namespace {

class Counter : public eng::ComponentT<Counter> {
 public:
  int enables = 0, disables = 0, updates = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void Update(float) override { ++updates; }
};
class Other : public eng::ComponentT<Other> {};

TEST(SceneComponents, FoundOnTheObjectItsParentsAndInTheScene) {
  eng::Scene scene;
  auto* top = scene.CreateObject("top");
  auto* mid = scene.CreateObject("mid", top);
  auto* leaf = scene.CreateObject("leaf", mid);
  auto* c = top->AddComponent<Counter>();
  leaf->AddComponent<Other>();
  EXPECT_EQ(leaf->GetComponent<Counter>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<Counter>(), c);
  EXPECT_EQ(scene.FindObjectOfType<Counter>(), c);
  EXPECT_EQ(scene.FindObjectsOfType<Other>().size(), 1u);
  mid->SetActive(false);
  // The leaf is inactive through mid, and the search by type skips inactive objects unless it is
  // passed true. Find by name, below, still returns it.
  EXPECT_EQ(scene.FindObjectOfType<Other>(), nullptr);
  EXPECT_NE(scene.FindObjectOfType<Other>(true), nullptr);
  EXPECT_EQ(scene.Find("leaf"), leaf);
}

TEST(SceneComponents, RemovalAndDisablingStopTheSteps) {
  eng::Scene scene;
  auto* obj = scene.CreateObject("o");
  auto* c = obj->AddComponent<Counter>();
  eng::Ref<Counter> ref = c;
  // OnEnable has already run inside AddComponent, before any step.
  EXPECT_EQ(c->enables, 1);
  scene.Step(1.0f / 60);
  c->SetEnabled(false);
  scene.Step(1.0f / 60);
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(c->disables, 1);
  // Switched back on first, so that the removal is tested on an enabled component.
  c->SetEnabled(true);
  obj->RemoveComponent(c);
  EXPECT_EQ(obj->GetComponent<Counter>(), c);  // until the end of the frame
  scene.Step(1.0f / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj->GetComponent<Counter>(), nullptr);
}

}  // namespace
