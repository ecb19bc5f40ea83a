// The notification center: observers by name, each once; delivery to every
// component of an observer's object that takes the name; destroyed observers
// dropped; the three messages; observers added and removed during a post.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/NotificationCenter.h"

namespace {

using eng::GameObject;

// Registers small listener components with a NotificationCenter, posts names to them and compares
// the calls they record with the expected order. Handlers of unrelated classes append to this one
// list, which the fixture empties before each test; tests that post in several stages clear it
// themselves. The center's own messages go to the shared engine log, which is checked the same
// way. Destruction is deferred, so a test that destroys an observer steps the scene before it
// expects the center to notice.
std::vector<std::string> seen;

class Listener : public eng::ComponentT<Listener>, public NotificationReceiver {
 public:
  std::string id;
  // Runs after the call has been recorded, so a handler that posts again still leaves its own line
  // first.
  std::function<void(Notification&)> then;
  // Records id, name, data and sender in one string: "b" receiving 7 from "s" gives
  // "b:OnPing=7<s".
  void OnPing(Notification& n) {
    std::string line = id + ":" + n.name;
    // std::any_cast throws for any other type, so data that reaches this handler must be an int.
    if (n.data.has_value()) line += "=" + std::to_string(std::any_cast<int>(n.data));
    if (n.sender) line += "<" + n.sender->gameObject()->name;
    seen.push_back(line);
    if (then) then(n);
  }
  void OnOther(Notification&) { seen.push_back(id + ":other"); }
  const HandlerTable& NotificationHandlers() const override {
    // A function-local static is built once and outlives the components, so returning a reference
    // to it is fine.
    static const HandlerTable t = {{"OnPing", Receive<Listener, &Listener::OnPing>},
                                   {"OnOther", Receive<Listener, &Listener::OnOther>}};
    return t;
  }
};

// Takes a name of its own only.
class Counter : public eng::ComponentT<Counter>, public NotificationReceiver {
 public:
  void OnPing(Notification&) { seen.push_back("counter"); }
  const HandlerTable& NotificationHandlers() const override {
    static const HandlerTable t = {{"OnPing", Receive<Counter, &Counter::OnPing>}};
    return t;
  }
};

// Not a NotificationReceiver at all, yet it can be registered as an observer.
class Plain : public eng::ComponentT<Plain> {};

class NotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    // The log is shared by the whole process, and several tests expect it to be empty or to hold
    // exact lines.
    eng::Log::Clear();
    center = scene.CreateObject("center")->AddComponent<NotificationCenter>();
  }
  // The object's name and the listener's id are the same, so a sender shows up in seen under its
  // id.
  Listener* Make(const std::string& id) {
    auto* l = scene.CreateObject(id)->AddComponent<Listener>();
    l->id = id;
    return l;
  }
  void Post(eng::Component* sender = nullptr) { center->PostNotification(sender, "OnPing"); }

 public:  // the rows of the table below reach them
  // A lambda in a derived test class may not reach protected members through a reference to the
  // base fixture, hence public.
  eng::Scene scene;
  NotificationCenter* center = nullptr;
};

TEST_F(NotificationCenterTest, EachObserverOnceInOrderOfRegistrationWhoeverPosts) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  Listener* sender = Make("s");
  center->AddObserver(b, "OnPing");
  // If the sender acted as a filter, "a" would miss the first post, which has none, and the
  // second, which comes from "a" itself.
  center->AddObserver(a, "OnPing", sender);  // a sender is accepted and not used
  center->AddObserver(b, "OnPing");
  center->AddObserver(a, "OnPing");
  // Four registrations, two distinct observers: the repeats neither add an entry nor change the
  // order b, a.
  EXPECT_EQ(center->notifications["OnPing"].size(), 2u);
  Post();
  center->PostNotification(a, "OnPing");
  center->PostNotification(sender, "OnPing", 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"b:OnPing", "a:OnPing", "b:OnPing<a", "a:OnPing<a", "b:OnPing=7<s",
                                            "a:OnPing=7<s"}));
  EXPECT_TRUE(eng::Log::Lines().empty());
}

TEST_F(NotificationCenterTest, EveryComponentOfTheObserversObjectThatTakesTheNameIsCalled) {
  Listener* a = Make("a");
  a->gameObject()->AddComponent<Plain>();
  a->gameObject()->AddComponent<Counter>();
  // Never registered itself; it is called because it shares the object of "a", and last because it
  // was added last.
  auto* second = a->gameObject()->AddComponent<Listener>();
  second->id = "a2";
  Listener* quiet = Make("quiet");  // not an observer
  center->AddObserver(a, "OnPing");
  // Registered under another name, so the post of "OnPing" must pass it by.
  center->AddObserver(quiet, "OnOther");
  Post();
  EXPECT_EQ(seen, (std::vector<std::string>{"a:OnPing", "counter", "a2:OnPing"}));

  // A name that no component of the object takes is no failure and reports nothing.
  seen.clear();
  auto* plainObj = scene.CreateObject("plain");
  auto* plain = plainObj->AddComponent<Plain>();
  center->AddObserver(plain, "OnPing");
  center->AddObserver(plain, "Nobody");
  // "a" is still registered, so its object's three lines come back; the plain observer adds none.
  Post();
  center->PostNotification(nullptr, "Nobody");
  EXPECT_EQ(seen, (std::vector<std::string>{"a:OnPing", "counter", "a2:OnPing"}));
  EXPECT_TRUE(eng::Log::Lines().empty());
}

TEST_F(NotificationCenterTest, DestroyedObserversAreDroppedSilentlyAndTheNameKeepsItsList) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  center->AddObserver(a, "OnPing");
  center->AddObserver(b, "OnPing");
  scene.Destroy(a->gameObject());
  // Lets the destruction take effect; the post after it is then what meets a dead observer.
  scene.Step(0.01f);
  Post();
  EXPECT_EQ(seen, (std::vector<std::string>{"b:OnPing"}));
  EXPECT_EQ(center->notifications["OnPing"].size(), 1u);

  // The object stays alive here, so the center must notice a dead component and not just a dead
  // object.
  scene.Destroy(b);  // the component alone
  scene.Step(0.01f);
  Post();
  // count comes first because operator[] would insert the missing name and make the next check
  // pass by itself.
  ASSERT_EQ(center->notifications.count("OnPing"), 1u);
  EXPECT_TRUE(center->notifications["OnPing"].empty());
  // The name still has its empty list, so this post logs nothing, unlike one after RemoveObserver
  // took the name away.
  Post();
  EXPECT_EQ(seen, (std::vector<std::string>{"b:OnPing"}));
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(eng::Log::Lines().empty()) << eng::Log::Lines().front();
}

TEST_F(NotificationCenterTest, RemovingTheLastObserverRemovesTheName) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  center->AddObserver(a, "OnPing");
  center->RemoveObserver(b, "OnPing");     // not registered: nothing changes
  center->RemoveObserver(a, "Unheard of");  // no such name: silent
  EXPECT_EQ(center->notifications["OnPing"].size(), 1u);
  center->RemoveObserver(a, "OnPing");
  // Asked with count, since operator[] would put the name back and the post below would then find
  // it.
  EXPECT_EQ(center->notifications.count("OnPing"), 0u);
  EXPECT_TRUE(eng::Log::Lines().empty());
  Post();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(eng::Log::Lines(), (std::vector<std::string>{"在PostNotification的通知列表中未找到: OnPing"}));
}

TEST_F(NotificationCenterTest, AnEmptyNameIsRefusedWithItsMessage) {
  Listener* a = Make("a");
  center->AddObserver(a, "");
  center->AddObserver(a, "", a);
  // The refusal comes before anything is stored: not even an entry under the empty name is left.
  EXPECT_TRUE(center->notifications.empty());
  center->AddObserver(a, "OnPing");
  center->PostNotification(a, "");
  // The overload taking a ready-made Notification must refuse an empty name as well, which gives
  // the fourth message.
  Notification n(a, "", 3);
  center->PostNotification(n);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(eng::Log::Lines(),
            (std::vector<std::string>{"在AddObserver函数中指定的是空名称!.", "在AddObserver函数中指定的是空名称!.",
                                      "Null name sent to PostNotification.", "Null name sent to PostNotification."}));
}

TEST_F(NotificationCenterTest, TheDefaultCenterIsMadeOnceAndAgainAfterItsObjectIsGone) {
  NotificationCenter* first = NotificationCenter::DefaultCenter();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject()->name, "Default Notification Center");
  EXPECT_EQ(NotificationCenter::DefaultCenter(), first);
  // The center is made in this test's scene although no scene was passed to it.
  EXPECT_EQ(scene.Find("Default Notification Center"), first->gameObject());
  first->AddObserver(Make("a"), "OnPing");
  scene.Destroy(first->gameObject());
  scene.Step(0.01f);
  NotificationCenter* second = NotificationCenter::DefaultCenter();
  ASSERT_TRUE(second);
  // An empty list shows that the second center is a new one; comparing pointers would not, as an
  // address can be reused.
  EXPECT_TRUE(second->notifications.empty());
  second->PostNotification(nullptr, "OnPing");
  EXPECT_TRUE(seen.empty());
}

// A post walks the observers registered when it began: each of them is
// called, whatever the handlers add or remove; the ones added hear the next post.
TEST_F(NotificationCenterTest, ObserversAddedOrRemovedDuringAPost) {
  struct Row {
    const char* what;
    // What observer "a" (the first of a, b, c) does when called.
    std::function<void(NotificationCenterTest&, Listener& a, Listener& b, Listener& c, Listener& d)> act;
    // What seen holds after the post in which "a" acts, and after the next one.
    std::vector<std::string> first, second;
  };
  const Row rows[] = {
      {"adds a new one", [](auto& t, auto&, auto&, auto&, auto& d) { t.center->AddObserver(&d, "OnPing"); },
       {"a:OnPing", "b:OnPing", "c:OnPing"}, {"a:OnPing", "b:OnPing", "c:OnPing", "d:OnPing"}},
      {"removes itself", [](auto& t, auto& a, auto&, auto&, auto&) { t.center->RemoveObserver(&a, "OnPing"); },
       {"a:OnPing", "b:OnPing", "c:OnPing"}, {"b:OnPing", "c:OnPing"}},
      {"removes the next", [](auto& t, auto&, auto& b, auto&, auto&) { t.center->RemoveObserver(&b, "OnPing"); },
       {"a:OnPing", "b:OnPing", "c:OnPing"}, {"a:OnPing", "c:OnPing"}},
      {"removes all and adds one",
       [](auto& t, auto& a, auto& b, auto& c, auto& d) {
         t.center->RemoveObserver(&a, "OnPing");
         t.center->RemoveObserver(&b, "OnPing");
         t.center->RemoveObserver(&c, "OnPing");
         t.center->AddObserver(&d, "OnPing");
       },
       {"a:OnPing", "b:OnPing", "c:OnPing"}, {"d:OnPing"}},
      {"destroys the next", [](auto& t, auto&, auto& b, auto&, auto&) { t.scene.Destroy(b.gameObject()); },
       {"a:OnPing", "b:OnPing", "c:OnPing"}, {"a:OnPing", "c:OnPing"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Names outlive their destroyed observers, so what the previous row left behind is cleared
    // here.
    center->notifications.clear();
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* c = Make("c");
    Listener* d = Make("d");
    // These references turn false when their object is destroyed, which lets the cleanup below
    // skip one that the row has already destroyed.
    const eng::ObjRef objects[] = {a->gameObject(), b->gameObject(), c->gameObject(), d->gameObject()};
    for (Listener* l : {a, b, c}) center->AddObserver(l, "OnPing");
    // "a" must act in the first post only: in the second, "b" may be destroyed and *b would
    // dangle.
    bool once = true;
    // The pointers are captured by value, while row and once are captured by reference; "a" is
    // destroyed before they go out of scope.
    a->then = [&, a, b, c, d](Notification&) {
      if (once) row.act(*this, *a, *b, *c, *d);
      once = false;
    };
    seen.clear();
    Post();
    EXPECT_EQ(seen, row.first);
    scene.Step(0.01f);  // destruction takes effect at the end of the frame
    seen.clear();
    Post();
    EXPECT_EQ(seen, row.second);
    for (const eng::ObjRef& o : objects)
      if (o) scene.Destroy(o.get());
    scene.Step(0.01f);
  }
  // The last observer removed by its own handler: the name goes, and the next post says so.
  center->notifications.clear();
  Listener* last = Make("last");
  center->AddObserver(last, "OnPing");
  last->then = [&](Notification&) { center->RemoveObserver(last, "OnPing"); };
  eng::Log::Clear();
  seen.clear();
  Post();
  // The first post calls "last", which removes itself and the name; this one finds no name and
  // logs the single line.
  Post();
  EXPECT_EQ(seen, (std::vector<std::string>{"last:OnPing"}));
  EXPECT_EQ(eng::Log::Lines(), (std::vector<std::string>{"在PostNotification的通知列表中未找到: OnPing"}));
}

// The inner post runs to its end inside the outer one: a, then a and b from the inner, then b from
// the outer.
TEST_F(NotificationCenterTest, AHandlerThatPostsTheSameNameAgain) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  center->AddObserver(a, "OnPing");
  center->AddObserver(b, "OnPing");
  int depth = 0;
  a->then = [&](Notification&) {
    // Only the first call posts again; without the counter the handler would recurse without end.
    if (depth++ == 0) center->PostNotification(nullptr, "OnPing");
  };
  Post();
  EXPECT_EQ(seen, (std::vector<std::string>{"a:OnPing", "a:OnPing", "b:OnPing", "b:OnPing"}));
}

}  // namespace
