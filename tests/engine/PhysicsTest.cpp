// Trigger contacts between boxes: once per overlap, on both sides, only for
// colliders that take part, robust against handlers that change the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using Events = std::vector<std::string>;

constexpr float kDt = 1.0f / 60;

// Notes every contact as "self<other"; can be told to ignore them, as the
// pieces do during the opening drop.
class Toucher : public eng::ComponentT<Toucher> {
 public:
  Events* journal = nullptr;
  bool ignoring = false;
  std::function<void(GameObject* self, GameObject* other)> onEnter;

  void OnTriggerEnter(GameObject* other) override {
    if (ignoring) return;
    journal->push_back(gameObject()->name + "<" + other->name);
    if (onEnter) onEnter(gameObject(), other);
  }
};

struct ContactTest : ::testing::Test {
  Events journal;  // outlives the scene, whose objects write into it
  eng::Scene scene;

  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent);
    o->SetPosition(pos);
    o->AddComponent<eng::BoxCollider>()->size = size;
    o->AddComponent<Toucher>()->journal = &journal;
    return o;
  }
  static Toucher* T(GameObject* o) { return o->GetComponent<Toucher>(); }
  // The contacts reported in one frame.
  Events Frame() {
    journal.clear();
    scene.Step(kDt);
    return journal;
  }
};

TEST_F(ContactTest, AnOverlapIsReportedOnceOnBothSidesAndAgainAfterSeparating) {
  GameObject* a = Box("a", {0, 0, 0});
  Box("b", {3, 0, 0});
  EXPECT_EQ(Frame(), Events{});
  a->SetPosition({2.2f, 0, 0});
  EXPECT_EQ(Frame(), (Events{"a<b", "b<a"}));
  a->SetPosition({2.5f, 0, 0});  // deeper into the same overlap
  EXPECT_EQ(Frame(), Events{});
  EXPECT_EQ(Frame(), Events{});
  a->SetPosition({0, 0, 0});
  EXPECT_EQ(Frame(), Events{});
  a->SetPosition({2.9f, 0, 0});
  EXPECT_EQ(Frame(), (Events{"a<b", "b<a"}));
}

TEST_F(ContactTest, AnOverlapThatBeganWhileIgnoredIsNotReportedLater) {
  GameObject* a = Box("a", {0, 0, 0});
  GameObject* b = Box("b", {3, 0, 0});
  T(a)->ignoring = T(b)->ignoring = true;
  a->SetPosition({2.2f, 0, 0});
  EXPECT_EQ(Frame(), Events{});
  T(a)->ignoring = T(b)->ignoring = false;
  EXPECT_EQ(Frame(), Events{});
  a->SetPosition({2.4f, 0, 0});
  EXPECT_EQ(Frame(), Events{});
  a->SetPosition({1.5f, 0, 0});  // apart
  EXPECT_EQ(Frame(), Events{});
  a->SetPosition({2.4f, 0, 0});
  EXPECT_EQ(Frame(), (Events{"a<b", "b<a"}));
}

TEST_F(ContactTest, ContactsThatNobodyHearsAreNotHandedOutYetStayKnown) {
  static bool heard;
  heard = false;
  scene.physics().SetContactsHeard([] { return heard; });
  GameObject* a = Box("a", {0, 0, 0});
  Box("b", {3, 0, 0});
  Box("c", {-3, 0, 0});
  a->SetPosition({2.2f, 0, 0});
  EXPECT_EQ(Frame(), Events{});  // the handlers would have noted it
  EXPECT_EQ(scene.physics().lastStep().enters, 1u);
  heard = true;
  a->SetPosition({2.4f, 0, 0});
  EXPECT_EQ(Frame(), Events{});  // the same overlap: not a new one
  a->SetPosition({-2.2f, 0, 0});
  EXPECT_EQ(Frame(), (Events{"a<c", "c<a"}));
  heard = false;
  a->SetPosition({2.2f, 0, 0});
  EXPECT_EQ(Frame(), Events{});
  scene.physics().SetContactsHeard(nullptr);  // always heard again
  a->SetPosition({-2.2f, 0, 0});
  EXPECT_EQ(Frame(), (Events{"a<c", "c<a"}));
}

TEST_F(ContactTest, AMovingParentCarriesItsChildrenIntoContactOneByOne) {
  Box("wall", {4, 0, 0});
  GameObject* group = scene.CreateObject("group");
  for (int i = 0; i < 3; ++i) Box("c" + std::to_string(i), {float(i), 0, 0}, {0.9f, 0.9f, 0.9f}, group);
  EXPECT_EQ(Frame(), Events{});
  group->SetPosition({0.5f, 0, 0});  // c2 at 2.5: not yet
  EXPECT_EQ(Frame(), Events{});
  group->SetPosition({1.2f, 0, 0});  // c2 at 3.2
  EXPECT_EQ(Frame(), (Events{"wall<c2", "c2<wall"}));
  group->SetPosition({2.2f, 0, 0});  // c1 at 3.2; c2 still overlaps at 4.2
  EXPECT_EQ(Frame(), (Events{"wall<c1", "c1<wall"}));
}

// The box is the object's world position plus `center` (not scaled), its size
// times the object's lossy scale; overlap is strict on all three axes.
TEST(ContactGeometry, OverlapIsStrictOnEveryAxis) {
  struct Row {
    const char* what;
    Vec3 pos, size{1, 1, 1}, scale{1, 1, 1}, center{};
    float parentScale = 1;
    bool overlaps;
  };
  const Row rows[] = {
      {"touching on x", {1, 0, 0}, {1, 1, 1}, {1, 1, 1}, {}, 1, false},
      {"just inside on x", {0.99f, 0, 0}, {1, 1, 1}, {1, 1, 1}, {}, 1, true},
      {"touching on y", {0, 1, 0}, {1, 1, 1}, {1, 1, 1}, {}, 1, false},
      {"touching on z", {0, 0, -1}, {1, 1, 1}, {1, 1, 1}, {}, 1, false},
      {"inside on x and z, apart on y", {0.5f, 1.2f, 0.5f}, {1, 1, 1}, {1, 1, 1}, {}, 1, false},
      {"corner into corner", {0.9f, 0.9f, -0.9f}, {1, 1, 1}, {1, 1, 1}, {}, 1, true},
      {"a flat box inside", {0.3f, 0, 0}, {0, 1, 1}, {1, 1, 1}, {}, 1, true},
      {"a flat box on the face", {0.5f, 0, 0}, {0, 1, 1}, {1, 1, 1}, {}, 1, false},
      {"own scale widens it", {1.4f, 0, 0}, {1, 1, 1}, {2, 1, 1}, {}, 1, true},
      {"a negative scale widens it too", {1.4f, 0, 0}, {1, 1, 1}, {-2, 1, 1}, {}, 1, true},
      {"a parent's scale narrows it", {0.76f, 0, 0}, {1, 1, 1}, {1, 1, 1}, {}, 0.5f, false},
      {"center shifts it", {2, 0, 0}, {1, 1, 1}, {1, 1, 1}, {-1.2f, 0, 0}, 1, true},
      {"center is not scaled", {2.6f, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-1, 0, 0}, 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Events journal;
    eng::Scene scene;
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<eng::BoxCollider>();
    a->AddComponent<Toucher>()->journal = &journal;
    GameObject* parent = scene.CreateObject("parent");
    parent->SetLocalScale({r.parentScale, r.parentScale, r.parentScale});
    GameObject* b = scene.CreateObject("b", parent);
    b->SetPosition(r.pos);
    b->SetLocalScale(r.scale);
    auto* box = b->AddComponent<eng::BoxCollider>();
    box->size = r.size;
    box->center = r.center;
    b->AddComponent<Toucher>()->journal = &journal;
    scene.Step(kDt);
    EXPECT_EQ(journal, r.overlaps ? (Events{"a<b", "b<a"}) : Events{});
  }
}

// However a collider is taken out of play, it gives and gets no contacts, and
// leaves its pairs: brought back while overlapping, it counts as a new overlap.
TEST(ContactActivity, AColliderOutOfPlayIsSkippedAndNewWhenBack) {
  struct Way {
    const char* what;
    std::function<void(GameObject* obj, bool on)> set;
  };
  const Way ways[] = {
      {"its object inactive", [](GameObject* o, bool on) { o->SetActive(on); }},
      {"its parent inactive", [](GameObject* o, bool on) { o->parent()->SetActive(on); }},
      {"its collider disabled",
       [](GameObject* o, bool on) { o->GetComponent<eng::BoxCollider>()->SetEnabled(on); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    Events journal;
    eng::Scene scene;
    auto frame = [&] {
      journal.clear();
      scene.Step(kDt);
      return journal;
    };
    GameObject* wall = scene.CreateObject("wall");
    wall->AddComponent<eng::BoxCollider>();
    wall->AddComponent<Toucher>()->journal = &journal;
    GameObject* holder = scene.CreateObject("holder");
    GameObject* a = scene.CreateObject("a", holder);
    a->SetPosition({0.5f, 0, 0});
    a->AddComponent<eng::BoxCollider>();
    a->AddComponent<Toucher>()->journal = &journal;
    w.set(a, false);
    EXPECT_EQ(frame(), Events{});
    w.set(a, true);
    EXPECT_EQ(frame(), (Events{"wall<a", "a<wall"}));
    EXPECT_EQ(frame(), Events{});
    w.set(a, false);
    EXPECT_EQ(frame(), Events{});
    EXPECT_EQ(scene.physics().contactPairCount(), 0u);
    w.set(a, true);
    EXPECT_EQ(frame(), (Events{"wall<a", "a<wall"}));
  }
}

TEST_F(ContactTest, ContactsGoInTheOrderTheCollidersWereMade) {
  Box("a", {0, 0, 0});
  GameObject* b = Box("b", {5, 0, 0});
  GameObject* c = Box("c", {-5, 0, 0});
  Frame();
  c->SetPosition({0.2f, 0, 0});  // moved first, made last
  b->SetPosition({0.4f, 0, 0});
  EXPECT_EQ(Frame(), (Events{"a<b", "b<a", "a<c", "c<a", "b<c", "c<b"}));
}

TEST_F(ContactTest, OnlyEnabledComponentsHearOfAContact) {
  GameObject* a = Box("a", {0, 0, 0});
  Box("b", {0.5f, 0, 0});
  T(a)->SetEnabled(false);
  EXPECT_EQ(Frame(), Events{"b<a"});
}

TEST_F(ContactTest, ADestroyedColliderLeavesItsPairs) {
  Box("a", {0, 0, 0});
  GameObject* b = Box("b", {0.5f, 0, 0});
  Frame();
  ASSERT_EQ(scene.physics().contactPairCount(), 1u);
  scene.Destroy(b);
  Frame();
  EXPECT_EQ(scene.physics().contactPairCount(), 0u);
  EXPECT_EQ(scene.physics().colliderCount(), 1u);
  Box("b2", {0.5f, 0, 0});  // may reuse the freed place
  EXPECT_EQ(Frame(), (Events{"a<b2", "b2<a"}));
}

TEST_F(ContactTest, HandlersMayDestroyMoveAndAddObjectsDuringThePhase) {
  GameObject* a = Box("a", {0, 0, 0});
  GameObject* b = Box("b", {0.6f, 0, 0});
  GameObject* c = Box("c", {-0.6f, 0, 0});
  T(a)->onEnter = [&](GameObject*, GameObject* other) {
    if (other == b) scene.Destroy(b);
    if (other == c) {
      c->SetPosition({-5, 0, 0});
      Box("d", {0.1f, 0, 0});
    }
  };
  // Deliveries go in the order the colliders were made: (a, b) then (a, c).
  // b was destroyed by a's handler and hears nothing; c was only moved.
  EXPECT_EQ(Frame(), (Events{"a<b", "a<c", "c<a"}));
  // d was made during the phase: its overlap counts in the next frame.
  EXPECT_EQ(Frame(), (Events{"a<d", "d<a"}));
  EXPECT_EQ(Frame(), Events{});
}

TEST_F(ContactTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
  eng::Log::Clear();
  GameObject* a = Box("a", {0, 0, 0});
  Box("b", {0.5f, 0, 0});
  T(a)->onEnter = [](GameObject*, GameObject*) { throw std::runtime_error("bad contact"); };
  EXPECT_EQ(Frame(), (Events{"a<b", "b<a"}));
  EXPECT_TRUE(eng::Log::Contains("OnTriggerEnter: bad contact"));
}

// A board at rest costs nothing: a frame looks only at what moved, and only at
// its neighbours.
TEST_F(ContactTest, AFrameTestsOnlyTheMovedCollidersAgainstTheirNeighbours) {
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) Box("w", {float(c), 0, -float(r)});
  GameObject* first = scene.root(0);
  GameObject* twin = Box("twin", first->position());  // overlaps from the start
  GameObject* mover = Box("mover", {10, 0, -10}, {0.9f, 0.9f, 0.9f});
  Events start = Frame();
  EXPECT_EQ(std::count(start.begin(), start.end(), "twin<w"), 1);
  const auto& stats = scene.physics().lastStep();
  Frame();
  EXPECT_EQ(stats.moved, 0u);
  EXPECT_EQ(stats.boxTests, 0u);
  for (int i = 1; i <= 6; ++i) {
    mover->SetPosition({10 + i / 6.0f, 0, -10});
    Frame();
    EXPECT_EQ(stats.moved, 1u);
    EXPECT_LE(stats.boxTests, 8u);
  }
  EXPECT_EQ(Frame(), Events{});
  (void)twin;
}

// A box that stopped is met by one that comes into it, whether it stopped
// just now, a few frames ago or long ago (kept apart while it moves, it goes
// back among the boxes at rest after a while); and the other way round.
TEST_F(ContactTest, ABoxThatStoppedIsMetInEveryFrameAfter) {
  for (int still = 0; still <= 6; ++still) {
    for (bool stopperMoves : {false, true}) {
      SCOPED_TRACE(std::to_string(still) + (stopperMoves ? " frames, the stopped one moves on" : " frames"));
      GameObject* stopper = Box("stopper", {0, 0, 0});
      GameObject* comer = Box("comer", {4, 0, 0});
      Frame();
      stopper->SetPosition({0.5f, 0, 0});  // its last move
      Frame();
      for (int i = 0; i < still; ++i) EXPECT_EQ(Frame(), Events{});
      if (stopperMoves)
        stopper->SetPosition({3.2f, 0, 0});
      else
        comer->SetPosition({1.2f, 0, 0});
      EXPECT_EQ(Frame(), (Events{"stopper<comer", "comer<stopper"}));
      EXPECT_EQ(Frame(), Events{});
      EXPECT_EQ(scene.physics().contactPairCount(), 1u);
      scene.Destroy(stopper);
      scene.Destroy(comer);
      Frame();
    }
  }
}

// A falling board: every piece moves in every frame, level with the others,
// over walls at rest. Pieces meet the walls they come down on, once, and
// never each other (the board closes in, but never closer than a cell).
TEST_F(ContactTest, PiecesFallingTogetherMeetOnlyTheWallsTheyComeDownOn) {
  std::vector<GameObject*> pieces;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) pieces.push_back(Box("piece", {float(c), 2, -float(r)}, {0.96f, 0.96f, 0.96f}));
  for (int c = -3; c < 9; ++c) Box("wall", {float(c), 0, 2});  // a row in front of the board
  Frame();
  int walls = 0;
  for (int f = 1; f <= 40; ++f) {
    const float k = f / 40.0f, spread = 3 - 2 * k;
    for (int i = 0; i < 36; ++i)
      pieces[i]->SetPosition({2.5f + (i % 6 - 2.5f) * spread, 2 * (1 - k), -2.5f + (2.5f - i / 6) * spread});
    for (const std::string& e : Frame()) {
      ASSERT_NE(e, "piece<piece") << "frame " << f;
      walls += e == "piece<wall";
    }
  }
  // The front row passes over the row of walls: as it comes down to them,
  // the pieces over a wall meet it.
  EXPECT_GT(walls, 0);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(Frame(), Events{});
  EXPECT_EQ(scene.physics().contactPairCount(), 0u);
}

// A box whose world corners are no finite numbers (a position or a size gone
// to infinity or not a number on any one axis) is told in the log and left
// out: it meets nothing, and takes part again once it is finite.
TEST_F(ContactTest, ABoxThatIsNoFiniteNumberIsLeftOutUntilItIsOne) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vec3 position, size;
  };
  const Case cases[] = {
      {"x not a number", {nan, 0, 0}, {1, 1, 1}},    {"y infinite", {0, inf, 0}, {1, 1, 1}},
      {"z below all", {0, 0, -inf}, {1, 1, 1}},      {"size infinite on z", {0, 0, 0}, {1, 1, inf}},
      {"size not a number on y", {0, 0, 0}, {1, nan, 1}},
  };
  GameObject* still = Box("still", {0, 0, 0});
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::Clear();
    GameObject* odd = Box("odd", c.position, c.size);
    EXPECT_EQ(Frame(), Events{});
    EXPECT_TRUE(eng::Log::Contains("BoxCollider on \"odd\": its world box is not a finite number"));
    odd->SetPosition({0.5f, 0, 0});
    odd->GetComponent<eng::BoxCollider>()->size = {1, 1, 1};
    scene.physics().MarkMoved(odd);
    EXPECT_EQ(Frame(), (Events{"still<odd", "odd<still"}));
    scene.Destroy(odd);
    Frame();
  }
  (void)still;
}

// A flier that creeps through one grid cell, frame after frame, meets a box
// that came into that cell while it was there, however the box came: its
// look at the cell is not kept past the change.
struct CellChange {
  const char* name;
  // Called at the given frame of the creep (of 30), with the box sitting in
  // the flier's cell (null in the frames where there is none); returns it.
  std::function<GameObject*(int frame, GameObject* sitter, ContactTest& t)> at;
};

void PrintTo(const CellChange& c, std::ostream* os) { *os << c.name; }

class FlierInOneCell : public ContactTest, public ::testing::WithParamInterface<CellChange> {};

TEST_P(FlierInOneCell, MeetsABoxThatCameIntoItsCell) {
  Box("wall", {0, 0, -5});  // the grid holds something from the start
  GameObject* flier = Box("flier", {-0.3f, 0, 0}, {0.3f, 0.3f, 0.3f});
  GameObject* sitter = GetParam().at(-1, nullptr, *this);
  for (int i = 0; i < 5; ++i) Frame();
  Events all;
  int metAt = -1;
  for (int f = 0; f < 30; ++f) {
    // From -0.3 to +0.3: the flier's box stays within cell 0 on every axis,
    // and reaches the sitter's (from 0.15 on x) after frame 15.
    flier->SetPosition({-0.3f + 0.02f * float(f + 1), 0, 0});
    sitter = GetParam().at(f, sitter, *this);
    for (const std::string& e : Frame()) {
      all.push_back(e);
      if (metAt < 0) metAt = f;
    }
  }
  EXPECT_EQ(all, (Events{"flier<sitter", "sitter<flier"}));
  EXPECT_EQ(metAt, 15);
}

GameObject* Sitter(ContactTest& t, Vec3 at) { return t.Box("sitter", at, {0.3f, 0.3f, 0.3f}); }
constexpr Vec3 kInCell{0.3f, 0, 0}, kAway{6, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Grid, FlierInOneCell,
    ::testing::Values(
        CellChange{"CameAndSettled",
                   [](int f, GameObject* s, ContactTest& t) {
                     if (f < 0) return Sitter(t, kAway);
                     if (f == 2) s->SetPosition(kInCell);
                     return s;
                   }},
        CellChange{"LeftAndCameBack",
                   [](int f, GameObject* s, ContactTest& t) {
                     if (f < 0) return Sitter(t, kInCell);
                     if (f == 1) s->SetPosition(kAway);
                     if (f == 6) s->SetPosition(kInCell);
                     return s;
                   }},
        CellChange{"SwitchedOffAndOn",
                   [](int f, GameObject* s, ContactTest& t) {
                     if (f < 0) return Sitter(t, kInCell);
                     if (f == 1) s->SetActive(false);
                     if (f == 6) s->SetActive(true);
                     return s;
                   }},
        CellChange{"GoneAndMadeAnew",
                   [](int f, GameObject* s, ContactTest& t) {
                     if (f < 0) return Sitter(t, kInCell);
                     if (f == 1) t.scene.Destroy(s);
                     if (f == 4) return Sitter(t, kInCell);  // takes the slot the first one left
                     return s;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Many boxes, some moving, some going in and out of play, frame after frame:
// the contacts reported are exactly the pairs that began to overlap. On the
// lattice, boxes stand on whole x and come in three widths, so that many share
// their low x to the bit, as the pieces of a board's column do.
struct GridCase {
  const char* name;
  bool lattice;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class ContactGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(ContactGrid, ReportsExactlyThePairsThatBeganToOverlap) {
  const bool lattice = GetParam().lattice;
  Events journal;
  eng::Scene scene;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6, 6), small(0.1f, 2.5f), unit(0, 1);
  std::uniform_int_distribution<int> whole(-6, 6), step(-1, 1), width(0, 2);
  const float widths[] = {0.5f, 0.96f, 1.5f};
  struct Item {
    GameObject* obj;
    eng::BoxCollider* box;
  };
  std::vector<Item> items;
  for (int i = 0; i < 80; ++i) {
    GameObject* o = scene.CreateObject("o" + std::to_string(i));
    auto* box = o->AddComponent<eng::BoxCollider>();
    // A few boxes too big for the grid's cells.
    box->size = i % 20 == 0 ? Vec3{7, 2, 7} : Vec3{small(rng), small(rng), small(rng)};
    if (lattice && i % 20 != 0) box->size.x = widths[width(rng)];
    o->SetPosition({lattice ? float(whole(rng)) : pos(rng), pos(rng) / 4, pos(rng)});
    o->AddComponent<Toucher>()->journal = &journal;
    items.push_back({o, box});
  }
  auto overlapping = [&] {
    std::set<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = i + 1; j < items.size(); ++j) {
        const Item& a = items[i];
        const Item& b = items[j];
        if (!a.box->isActiveAndEnabled() || !b.box->isActiveAndEnabled()) continue;
        Vec3 d = a.box->worldCenter() - b.box->worldCenter();
        Vec3 s = (a.box->worldSize() + b.box->worldSize()) * 0.5f;
        if (std::fabs(d.x) < s.x && std::fabs(d.y) < s.y && std::fabs(d.z) < s.z)
          out.insert(std::minmax(a.obj->name, b.obj->name));
      }
    return out;
  };
  std::set<std::pair<std::string, std::string>> before;
  for (int frame = 0; frame < 150; ++frame) {
    for (Item& it : items) {
      float r = unit(rng);
      if (r < 0.2f)
        it.obj->Translate({lattice ? float(step(rng)) : pos(rng) / 8, 0, pos(rng) / 8});
      else if (r < 0.23f)
        it.obj->SetActive(!it.obj->activeSelf());
    }
    journal.clear();
    scene.Step(kDt);
    auto now = overlapping();
    std::map<std::pair<std::string, std::string>, int> reported;
    for (const std::string& e : journal) {
      auto cut = e.find('<');
      ++reported[std::minmax(e.substr(0, cut), e.substr(cut + 1))];
    }
    std::set<std::pair<std::string, std::string>> expected;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::inserter(expected, expected.end()));
    std::set<std::pair<std::string, std::string>> got;
    for (auto& [pair, count] : reported) {
      EXPECT_EQ(count, 2) << "both sides of " << pair.first << "/" << pair.second << " in frame " << frame;
      got.insert(pair);
    }
    ASSERT_EQ(got, expected) << "frame " << frame;
    ASSERT_EQ(scene.physics().contactPairCount(), now.size()) << "frame " << frame;
    before = now;
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ContactGrid,
                         ::testing::Values(GridCase{"Anywhere", false}, GridCase{"OnALattice", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
