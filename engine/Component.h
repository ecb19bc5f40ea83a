// Behaviour attached to a scene object. The scene calls Start once before the
// component's first step, Update every frame while the component is enabled and
// its object active, OnPointerDown / OnPointerUp in its place among the updates
// in a frame in which the pointer went down / was released, and OnTriggerEnter
// when its object's trigger volume starts to overlap another one.
//
// A component type that does not override Update (or OnPointerDown, or
// OnPointerUp, or OnTriggerEnter) is not called for it at all: ComponentT finds out at compile
// time, so an idle component costs the frame nothing. Components of a
// ComponentT type are stepped through a direct call of their own Update, not a
// virtual one (see docs/engine.md).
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

#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace eng {

class GameObject;
class Scene;
template <class T>
class ComponentList;

namespace detail {
// A number for each dynamic type of component, from 0 in the order met; the
// same type may take two when its type information is not unique. kCastTypes
// once there are that many.
inline constexpr uint32_t kCastTypes = 256;
uint32_t CastNumberOf(const std::type_info& type);
// The number of a component's type once worked out (0: not yet); a copy,
// which may be of another type (a base's Clone), works its own out.
struct CastNumber {
  uint32_t plusOne = 0;
  CastNumber() = default;
  CastNumber(const CastNumber&) {}
  CastNumber& operator=(const CastNumber&) { return *this; }
};
}  // namespace detail

class Component;
template <class T>
T* ComponentCast(Component* c);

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

  bool enabled() const { return flags_.enabled; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const {
    return flags_.enabled && !flags_.removed && flags_.objectActive && gameObject_;
  }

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
  // A tap's release: called only in frames in which the pointer was released,
  // after this component's OnPointerDown of the same frame and before its Update.
  virtual void OnPointerUp() {}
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
  enum FrameHook : unsigned { kStepsEachFrame = 1, kTakesPointerDown = 2, kTakesPointerUp = 4, kHearsContacts = 8 };
  virtual unsigned FrameHooks() const { return kStepsEachFrame | kTakesPointerDown | kTakesPointerUp | kHearsContacts; }

  // Steps list[from, to), components that all share this stepper, skipping the
  // ones not steppable. Returns where it stopped: `to`, or just after a
  // component whose Update threw (the failure is left in `error`).
  using RunStepper = size_t (*)(const std::vector<Component*>& list, size_t from, size_t to, float dt,
                                std::exception_ptr& error);
  // How the scene steps this component: through a virtual call of Update here;
  // ComponentT gives its own type a direct call of its own Update.
  virtual RunStepper RunStepperOf() const { return &StepVirtual; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Physics;
  template <class T>
  friend class ComponentList;
  template <class D, class B>
  friend class ComponentT;
  template <class T>
  friend T* ComponentCast(Component* c);
  static size_t StepVirtual(const std::vector<Component*>& list, size_t from, size_t to, float dt,
                            std::exception_ptr& error) {
    // One guard around the loop: the browser build's exceptions make a guard
    // inside it a block of every turn.
    size_t i = from;
    try {
      for (; i < to; ++i) {
        Component* c = list[i];
        if (c->steppable()) c->Update(dt);
      }
    } catch (const std::exception&) {
      error = std::current_exception();
      return i + 1;
    }
    return to;
  }
  // The same loop for components that are exactly a T: its Update called by
  // name, so that the compiler can inline it.
  template <class T>
  static size_t StepDirect(const std::vector<Component*>& list, size_t from, size_t to, float dt,
                           std::exception_ptr& error) {
    size_t i = from;
    try {
      for (; i < to; ++i) {
        Component* c = list[i];
        if (c->steppable()) static_cast<T*>(c)->T::Update(dt);
      }
    } catch (const std::exception&) {
      error = std::current_exception();
      return i + 1;
    }
    return to;
  }
  // Started and active and enabled, and not removed (a component in a scene
  // always has its object): one load, as a run's loop tests every component.
  bool steppable() const {
    uint32_t word;
    std::memcpy(&word, &flags_, sizeof word);
    return word == kSteppableWord;
  }
  GameObject* gameObject_ = nullptr;
  struct StepFlags {
    bool enabled = true;
    bool started = false;
    bool objectActive = false;  // its object is active in the hierarchy (kept by the object)
    bool removed = false;       // removal pending until the end of the frame
  };
  static_assert(sizeof(StepFlags) == sizeof(uint32_t));
  // enabled, started, active, not removed: one byte each, in memory order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  static constexpr uint32_t kSteppableWord = 0x01010100u;
#else
  static constexpr uint32_t kSteppableWord = 0x00010101u;
#endif
  StepFlags flags_;
  bool awoken_ = false;
  unsigned hooks_ = 0;     // FrameHooks(), kept while in a scene
  RunStepper stepper_ = nullptr;  // RunStepperOf(), kept while in a scene (if it has an Update)
  size_t sceneIndex_ = 0;  // place in the scene's list of components
  uint32_t typeSlot_ = UINT32_MAX;  // its dynamic type's number in the scene (the lists it belongs in)
  uint64_t order_ = 0;     // registration order in the scene: the order of the updates
  size_t pendingInvokes_ = 0;  // delayed calls scheduled for it and not yet fired or cancelled
  detail::CastNumber castNumber_;
};

// `c` as a T, or null: the dynamic_cast, done once for each dynamic type and T
// and then looked up. In the browser build a cast compares the names of the
// classes it walks through, and objects ask their components for a type all
// the time (the interface's layout at every tap, say).
template <class T>
T* ComponentCast(Component* c) {
  uint32_t n = c->castNumber_.plusOne;
  if (n == 0) c->castNumber_.plusOne = n = detail::CastNumberOf(typeid(*c)) + 1;
  if (n > detail::kCastTypes) return dynamic_cast<T*>(c);
  // Per type met: 0 not asked yet, 2 not a T, else the T's offset from the
  // component, times 4, plus 1. Atomic only as games may run in several threads.
  static std::atomic<int32_t> casts[detail::kCastTypes];
  std::atomic<int32_t>& slot = casts[n - 1];
  int32_t e = slot.load(std::memory_order_relaxed);
  if (e == 0) {
    T* t = dynamic_cast<T*>(c);
    e = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) * 4 + 1 : 2;
    slot.store(e, std::memory_order_relaxed);
  }
  return e & 1 ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (e - 1) / 4) : nullptr;
}

namespace detail {
// True when T's Update (or OnPointerDown) is the one Component declares, i.e. T
// does not override it. A private or overloaded override reads as overridden.
template <class T>
constexpr bool kInheritsUpdate = requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)(float)>; };
template <class T>
constexpr bool kInheritsPointerDown =
    requires { requires std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)()>; };
template <class T>
constexpr bool kInheritsPointerUp =
    requires { requires std::is_same_v<decltype(&T::OnPointerUp), void (Component::*)()>; };
template <class T>
constexpr bool kInheritsTriggerEnter =
    requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(GameObject*)>; };
// T's Update can be called by name from outside the class (not private, say).
template <class T>
constexpr bool kUpdateCallable = requires(T* t, float dt) { t->T::Update(dt); };
}  // namespace detail

// Gives a component type its Clone() through its copy constructor, and tells
// the scene which per-frame calls the type has and how to step it.
//
// What ComponentT learns at compile time is about Derived only. A class that
// extends Derived in turn (class Mine : public Derived, not through ComponentT)
// may override what Derived does not, so such an object is called for every
// hook, through virtual calls, as a component written without ComponentT.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  unsigned FrameHooks() const override {
    if (!IsExactly()) return Component::FrameHooks();
    return (detail::kInheritsUpdate<Derived> ? 0u : unsigned{Component::kStepsEachFrame}) |
           (detail::kInheritsPointerDown<Derived> ? 0u : unsigned{Component::kTakesPointerDown}) |
           (detail::kInheritsPointerUp<Derived> ? 0u : unsigned{Component::kTakesPointerUp}) |
           (detail::kInheritsTriggerEnter<Derived> ? 0u : unsigned{Component::kHearsContacts});
  }
  Component::RunStepper RunStepperOf() const override {
    if constexpr (detail::kUpdateCallable<Derived>)
      if (IsExactly()) return &Component::template StepDirect<Derived>;
    return Component::RunStepperOf();
  }

 private:
  bool IsExactly() const { return typeid(*this) == typeid(Derived); }
};

}  // namespace eng
