// Behaviour attached to a scene object. The scene calls Start once before the
// component's first step, Update every frame while the component is enabled and
// its object active, OnPointerDown in its place among the updates in a frame in
// which the pointer went down, and OnTriggerEnter when its object's trigger
// volume starts to overlap another one.
//
// A component type that does not override Update (or OnPointerDown) is not
// called for it at all: ComponentT finds out at compile time, so an idle
// component costs the frame nothing (see docs/engine.md).
//
// Delayed calls go by name: a component type lists the operations that may be
// called that way in Invocables(), e.g.
//
//   const InvokeTable& Invocables() const override {
//     static const InvokeTable t = {{"Blast", Method<Bomb, &Bomb::Blast>}};
//     return t;
//   }
//
// and Invoke("Blast", 0.2f) calls it 0.2 s of game time later. Pending calls and
// routines go with the component when it or its object is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace eng {

class GameObject;
class Scene;
template <class T>
class ComponentList;

class Component : public Tracked {
 public:
  using Invocable = void (*)(Component&);
  using InvokeTable = std::unordered_map<std::string_view, Invocable>;

  Component() = default;
  Component(const Component&) = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Scene* scene() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled_ && !removed_ && objectActive_ && gameObject_; }

  // A copy of this component for a copy of its object (templates are copied whole).
  virtual std::unique_ptr<Component> Clone() const = 0;
  // After a whole tree was copied: point references into the source tree at the copies.
  virtual void RemapRefs(const std::function<GameObject*(GameObject*)>& /*map*/) {}

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  // A tap's press, for pieces that act on one: called only in frames in which
  // the pointer went down, in the update phase, just before this component's
  // Update would run (whether or not it has one).
  virtual void OnPointerDown() {}
  virtual void OnTriggerEnter(GameObject* /*other*/) {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual const InvokeTable& Invocables() const;

  // Calls the operation `method` by name after `seconds` of game time.
  void Invoke(std::string_view method, float seconds);
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  // Calls the operation now; false (and a log line) when the name is unknown.
  bool CallByName(std::string_view method);

  void StartRoutine(Routine r);
  void StopAllRoutines();

  template <class T, void (T::*M)()>
  static void Method(Component& c) {
    (static_cast<T&>(c).*M)();
  }

  // Which of the per-frame calls this component's type has (asked once, as it
  // joins a scene). A type that says none is never called in the update phase.
  enum FrameHook : unsigned { kStepsEachFrame = 1, kTakesPointerDown = 2 };
  virtual unsigned FrameHooks() const { return kStepsEachFrame | kTakesPointerDown; }

 private:
  friend class GameObject;
  friend class Scene;
  template <class T>
  friend class ComponentList;
  // Started and active and enabled, in one test without branches (a component
  // in a scene always has its object).
  bool steppable() const { return started_ & enabled_ & objectActive_ & !removed_; }
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool removed_ = false;  // removal pending until the end of the frame
  bool objectActive_ = false;  // its object is active in the hierarchy (kept by the object)
  unsigned hooks_ = 0;     // FrameHooks(), kept while in a scene
  size_t sceneIndex_ = 0;  // place in the scene's list of components
  uint64_t order_ = 0;     // registration order in the scene: the order of the updates
  size_t pendingInvokes_ = 0;  // delayed calls scheduled for it and not yet fired or cancelled
};

namespace detail {
// True when T's Update (or OnPointerDown) is the one Component declares, i.e. T
// does not override it. A private or overloaded override reads as overridden.
template <class T>
constexpr bool kInheritsUpdate = requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)(float)>; };
template <class T>
constexpr bool kInheritsPointerDown =
    requires { requires std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)()>; };
}  // namespace detail

// Gives a component type its Clone() through its copy constructor.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  unsigned FrameHooks() const override {
    return (detail::kInheritsUpdate<Derived> ? 0u : unsigned{Component::kStepsEachFrame}) |
           (detail::kInheritsPointerDown<Derived> ? 0u : unsigned{Component::kTakesPointerDown});
  }
};

}  // namespace eng
