// The scene and its frame loop.
//
// One frame, Step(dt), runs these phases in this order:
//   1. time      game time advances by dt (time() is the time at the end of the frame)
//   2. input     queued pointer events become this frame's pressed/held/released state;
//                work posted from other threads runs
//   3. start     Start() of every component that has not started yet
//   4. contacts  trigger volumes that began to overlap are reported (OnTriggerEnter)
//   5. update    Update(dt) of every enabled component on an active object, in the
//                order the components were created (in a frame in which the pointer
//                went down or was released, OnPointerDown / OnPointerUp of the same
//                components, each just before its own Update); then the tweens advance
//   6. routines  routines whose wait is over resume, then delayed calls that are due
//                fire, in the order they fall due
//   7. destroy   objects and components destroyed during the frame are removed
// Drawing reads the scene after Step() returns. With the same dt, the same seed and
// the same input events, the same frames follow.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/DrawMarks.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"

namespace eng {
class PointerSink;

class Canvas;
class MeshRenderer;

// The live components of one type (those removed in this frame left out), in
// the order they were created; kept by the scene as components come and go.
// Adding components while walking one may move it: copy it first
// (Scene::FindObjectsOfType) if the walk creates objects.
struct KeptComponent {
  Component* component;
  void* typed;  // the same component as the list's type
};

template <class T>
class ComponentList {
 public:
  using Item = KeptComponent;
  class iterator {
   public:
    iterator(const Item* at, const Item* end) : at_(at), end_(end) { Skip(); }
    T* operator*() const { return static_cast<T*>(at_->typed); }
    iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    void Skip();
    const Item* at_;
    const Item* end_;
  };
  explicit ComponentList(const std::vector<Item>* items) : items_(items) {}
  iterator begin() const { return {items_->data(), items_->data() + items_->size()}; }
  iterator end() const { return {items_->data() + items_->size(), items_->data() + items_->size()}; }
  bool empty() const { return begin() == end(); }

 private:
  const std::vector<Item>* items_;
};

class Scene {
 public:
  explicit Scene(uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene most recently created that is still alive.
  static Scene* Current();

  // --- frame loop ---
  void Step(float dt);
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  uint64_t frameCount() const { return frame_; }

  // Runs `work` once at the very end of this frame, after the destroy phase.
  // There it may step the scene itself (a replay of the taps kept after an
  // undo), which no phase of a frame may do.
  void AtFrameEnd(std::function<void()> work) { frameEnd_.push_back(std::move(work)); }

  // --- objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies a template (or any object) with its whole tree under `parent` (null: a root).
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, GameObject* parent, const Vec3& localPosition);
  // Removal at the end of the frame, or after `delay` seconds of game time.
  void Destroy(GameObject* obj, float delay = 0);
  void Destroy(Component* c);
  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t i) const { return roots_[i].get(); }
  GameObject* Find(std::string_view name) const;  // first object of that name, depth first
  size_t objectCount() const;

  // The first and all components that are a T (its subclasses too), in the
  // order they were created. The scene keeps a list per type asked for, so
  // these cost a walk over the components of that type only.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& it : Kept<T>())
      if (!it.component->flags_.removed && (includeInactive || it.component->isActiveAndEnabled()))
        return static_cast<T*>(it.typed);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& it : Kept<T>())
      if (!it.component->flags_.removed && (includeInactive || it.component->isActiveAndEnabled()))
        out.push_back(static_cast<T*>(it.typed));
    return out;
  }
  // Every live T, on active objects or not, without a copy.
  template <class T>
  ComponentList<T> ComponentsOfType() const {
    return ComponentList<T>(&Kept<T>());
  }
  // What the front end draws: every live mesh renderer and canvas (check
  // isActiveAndEnabled() for the ones shown), kept as objects come and go.
  ComponentList<MeshRenderer> meshRenderers() const;
  ComponentList<Canvas> canvases() const;
  // Components that the update phase calls, for tests and benchmarks.
  size_t steppedComponentCount() const { return updaters_.size(); }
  size_t pointerDownComponentCount() const { return pressers_.size(); }
  size_t pointerUpComponentCount() const { return releasers_.size(); }
  // Runs of consecutive stepped components that share a stepper: one call each in a frame.
  size_t stepRunCount() const { return runs_.size(); }

  // --- services of the scene ---
  Input& input() { return input_; }
  Physics& physics() { return physics_; }
  Tweens& tweens() { return tweens_; }
  Random& random() { return random_; }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void SetScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
  }

  // Something is still scheduled: a delayed call, a routine or a running tween.
  bool HasPendingWork() const;
  // Asked during a frame by work that goes on in the next one without a
  // routine, a tween or a delayed call of its own (a search worked out in
  // slices): the front ends keep stepping rather than sleep.
  void KeepAwake() { keepAwake_ = true; }
  // World transforms changed during the last frame (the front end idles when none did).
  uint64_t transformChangesLastFrame() const { return changesLastFrame_; }
  size_t pendingInvokeCount() const;
  size_t routineCount() const { return routines_.size(); }
  // Failures caught in game code (the most recent last, at most 100), so that a
  // tool can tell that a level build stopped with an error.
  const std::vector<std::string>& errors() const { return errors_; }

  // --- used by Component and GameObject ---
  void ScheduleInvoke(Component* c, std::string_view method, float seconds);
  void CancelInvoke(Component* c, std::string_view method);
  bool IsInvoking(const Component* c, std::string_view method) const;
  void StartRoutine(Component* owner, Routine r);
  void StopRoutines(Component* owner);
  void RegisterComponent(Component* c);
  // An object or one of its components was switched on or off, or moved in the tree.
  void ActivityChanged(const GameObject* o) {
    ++activityChanges_;
    TreeChanged(o);
  }
  // Changes whenever an object or a component comes, goes, moves in the tree
  // or is switched on or off: a reader that keeps what it found in the tree
  // reads it again only then.
  uint64_t structureVersion() const { return structureChanges_; }
  // The tree changed at `o` (and below it); told to a reader of the draw marks.
  void TreeChanged(const GameObject* o) {
    ++structureChanges_;
    drawMarks_.Reshaped(o);
  }
  // What changed in what is drawn, for a front end that keeps its draw list.
  DrawMarks& drawMarks() { return drawMarks_; }
  const DrawMarks& drawMarks() const { return drawMarks_; }
  // Where a front end sends raw pointer events; null: straight to the input.
  PointerSink* pointerSink() const { return pointerSink_; }
  void SetPointerSink(PointerSink* sink) { pointerSink_ = sink; }
  // In the header: every piece of a falling board comes here in every frame.
  void OnTransformChanged(GameObject* obj) {
    ++changesThisFrame_;
    physics_.MarkMoved(obj);
  }
  std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
  void AddRoot(std::unique_ptr<GameObject> obj);

 private:
  struct PendingInvoke {
    Ref<Component> target;
    std::string method;
    double due;
    uint64_t seq;
  };
  struct RunningRoutine {
    Ref<Component> owner;
    Routine::Handle handle;
    double wakeTime;
    bool nextFrame;
    uint64_t startFrame;
  };
  struct DelayedDestroy {
    ObjRef obj;
    double due;
  };

  // One list per component type asked for, by a small id per type.
  struct TypeList {
    void* (*match)(Component*);  // the component as a T, or null
    std::vector<KeptComponent> items;
  };
  static size_t NewTypeId();
  template <class T>
  static size_t TypeId() {
    static const size_t id = NewTypeId();
    return id;
  }
  template <class T>
  const std::vector<KeptComponent>& Kept() const {
    return KeptById(TypeId<T>(), [](Component* c) -> void* { return dynamic_cast<T*>(c); });
  }
  const std::vector<KeptComponent>& KeptById(size_t id, void* (*match)(Component*)) const;
  // Each dynamic type of component met, by the number kept in its components:
  // the lists they belong in, and how far into such a component each list's
  // type sits (fixed for a dynamic type). A type is matched against a list
  // once, not every component of it: a cast walks the class tree, comparing
  // names in the browser build.
  struct TypeSlot {
    size_t listsChecked = 0;  // how many of listOrder_ have been matched
    std::vector<std::pair<size_t, std::ptrdiff_t>> lists;
  };
  // The lists a component belongs in, with the offsets of their types.
  const std::vector<std::pair<size_t, std::ptrdiff_t>>& ListsOf(Component* c) const;
  void Unlist(Component* c);
  void DropRemovedFromLists(const std::vector<Component*>& removed);

  void RunStarts();
  void RunUpdates(float dt);
  void RunUpdatesWithPointer(float dt, bool down, bool up);
  void RebuildRuns();
  void Report(const char* what, const std::exception_ptr& error);
  void RunRoutines();
  void RunInvokes();
  void ApplyDestruction();
  void ReleaseObject(std::unique_ptr<GameObject> obj);
  void ReleaseObjects(std::vector<std::unique_ptr<GameObject>>& objs);
  void ScheduleAfterResume(RunningRoutine& r);
  // Runs a call into game code; an exception is logged and the frame goes on.
  template <class F>
  void Guard(const char* what, F&& f);

  static inline Scene* current_ = nullptr;
  Scene* previous_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // creation order; null where removed
  std::vector<Component*> updaters_;    // those whose type has an Update, creation order
  std::vector<Component*> pressers_;    // those whose type has an OnPointerDown, creation order
  std::vector<Component*> releasers_;   // those whose type has an OnPointerUp, creation order
  // updaters_ cut into runs that share a stepper; a run ends where the next begins.
  struct StepRun {
    Component::RunStepper stepper;
    size_t end;
  };
  std::vector<StepRun> runs_;
  uint64_t nextOrder_ = 0;
  mutable std::vector<std::unique_ptr<TypeList>> typeLists_;
  mutable std::vector<size_t> listOrder_;  // the ids of typeLists_ in the order they were made
  std::unordered_map<std::type_index, uint32_t> slotOfType_;
  mutable std::vector<TypeSlot> slots_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> startScratch_;  // kept for its room
  size_t startsWaiting_ = 0;              // the queue held only these after the last start phase
  uint64_t activityChanges_ = 0, startsCheckedAt_ = UINT64_MAX;
  uint64_t structureChanges_ = 0;
  DrawMarks drawMarks_;
  PointerSink* pointerSink_ = nullptr;
  bool keepAwake_ = false;
  std::vector<PendingInvoke> invokes_;
  std::vector<RunningRoutine> routines_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> removeQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::string> errors_;
  uint64_t invokeSeq_ = 0;
  size_t componentHoles_ = 0;  // nulls in components_, squeezed out once they are half of it

  Input input_;
  Physics physics_;
  Tweens tweens_;
  Random random_;
  double time_ = 0;
  float dt_ = 0;
  std::vector<std::function<void()>> frameEnd_;
  uint64_t frame_ = 0;
  uint64_t changesThisFrame_ = 0;
  uint64_t changesLastFrame_ = 0;
  int screenW_ = 1080;
  int screenH_ = 1920;
};

template <class T>
void ComponentList<T>::iterator::Skip() {
  while (at_ != end_ && at_->component->flags_.removed) ++at_;
}

}  // namespace eng
