#include "engine/Scene.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Render.h"
#include "engine/Store.h"
#include "engine/UI.h"

namespace eng {

namespace {
// Game time is a sum of float steps; a call due at 1.0 s must not slip a frame
// because 60 steps of 1/60 add up to 0.99999.
constexpr double kTimeEps = 1e-5;
}  // namespace

Scene::Scene(uint64_t seed) : random_(seed) {
  previous_ = current_;
  current_ = this;
}

Scene::~Scene() {
  // Routines first: their frames may hold references into objects.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  for (auto& root : roots_) root->MarkDestroyed();
  while (!roots_.empty()) {
    auto obj = std::move(roots_.back());
    roots_.pop_back();
    ReleaseObject(std::move(obj));
  }
  if (current_ == this) current_ = previous_;
}

Scene* Scene::Current() { return current_; }

template <class F>
void Scene::Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Write(std::string(what) + ": " + e.what());
    if (errors_.size() >= 100) errors_.erase(errors_.begin());
    errors_.emplace_back(e.what());
  }
}

void Scene::Report(const char* what, const std::exception_ptr& error) {
  Guard(what, [&] { std::rethrow_exception(error); });
}

// ---------------------------------------------------------------- objects

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  raw->scene_ = this;
  AddRoot(std::move(obj));
  if (parent) raw->SetParent(parent, false);
  return raw;
}

void Scene::AddRoot(std::unique_ptr<GameObject> obj) {
  TreeChanged(obj.get());
  obj->parent_ = nullptr;
  roots_.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
  TreeChanged(obj);
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  return Instantiate(original, parent, original.localPosition());
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent, const Vec3& localPosition) {
  std::unique_ptr<GameObject> copy = original.CloneTree();
  GameObject* raw = copy.get();
  raw->SetSceneRecursive(this);
  copy->localPos_ = localPosition;
  if (parent) {
    copy->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    AddRoot(std::move(copy));
  }
  raw->RefreshActive();
  raw->InvalidateWorld();
  // Register once the whole tree is in place, so that Awake can look around.
  std::vector<GameObject*> stack{raw};
  std::vector<Component*> comps;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) comps.push_back(c.get());
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (Component* c : comps) RegisterComponent(c);
  return raw;
}

// ---------------------------------------------------------------- lists kept

size_t Scene::NewTypeId() {
  static size_t next = 0;
  return next++;
}

const std::vector<KeptComponent>& Scene::KeptById(size_t id, void* (*match)(Component*)) const {
  if (id >= typeLists_.size()) typeLists_.resize(id + 1);
  if (!typeLists_[id]) {
    // Asked for the first time: one walk now, then kept as components come and go.
    auto list = std::make_unique<TypeList>();
    list->match = match;
    typeLists_[id] = std::move(list);
    listOrder_.push_back(id);
    std::vector<KeptComponent>& items = typeLists_[id]->items;
    // Where the list's type sits in a component of each dynamic type, found
    // at its first component; then a load per component.
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNotOne = PTRDIFF_MAX;
    std::vector<std::ptrdiff_t> offsetOf(slots_.size(), kUnknown);
    for (Component* c : components_) {
      if (!c) continue;
      std::ptrdiff_t& offset = offsetOf[c->typeSlot_];
      if (offset == kUnknown) {
        const auto& lists = ListsOf(c);
        offset = !lists.empty() && lists.back().first == id ? lists.back().second : kNotOne;  // the newest list comes last
      }
      if (offset != kNotOne) items.push_back({c, reinterpret_cast<char*>(c) + offset});
    }
  }
  return typeLists_[id]->items;
}

const std::vector<std::pair<size_t, std::ptrdiff_t>>& Scene::ListsOf(Component* c) const {
  static const std::vector<std::pair<size_t, std::ptrdiff_t>> kNone;
  if (c->typeSlot_ >= slots_.size()) return kNone;  // never registered here
  TypeSlot& slot = slots_[c->typeSlot_];
  for (; slot.listsChecked < listOrder_.size(); ++slot.listsChecked) {
    const size_t id = listOrder_[slot.listsChecked];
    if (void* t = typeLists_[id]->match(c))
      slot.lists.emplace_back(id, static_cast<char*>(t) - reinterpret_cast<char*>(c));
  }
  return slot.lists;
}

void Scene::Unlist(Component* c) {
  // Called once c is marked removed, before it is freed.
  if (c->hooks_ & Component::kStepsEachFrame) {
    std::erase(updaters_, c);
    RebuildRuns();
  }
  if (c->hooks_ & Component::kTakesPointerDown) std::erase(pressers_, c);
  if (c->hooks_ & Component::kTakesPointerUp) std::erase(releasers_, c);
  for (const auto& [id, offset] : ListsOf(c))
    std::erase_if(typeLists_[id]->items, [&](const KeptComponent& k) { return k.component == c; });
}

void Scene::DropRemovedFromLists(const std::vector<Component*>& removed) {
  // Only the lists that held one of them are walked.
  unsigned hooks = 0;
  std::vector<bool> touched(typeLists_.size());
  for (Component* c : removed) {
    hooks |= c->hooks_;
    for (const auto& [id, offset] : ListsOf(c)) touched[id] = true;
  }
  auto gone = [](Component* c) { return c->flags_.removed; };
  if (hooks & Component::kStepsEachFrame) {
    std::erase_if(updaters_, gone);
    RebuildRuns();
  }
  if (hooks & Component::kTakesPointerDown) std::erase_if(pressers_, gone);
  if (hooks & Component::kTakesPointerUp) std::erase_if(releasers_, gone);
  for (size_t id = 0; id < touched.size(); ++id)
    if (touched[id]) std::erase_if(typeLists_[id]->items, [&](const KeptComponent& k) { return gone(k.component); });
}

void Scene::RebuildRuns() {
  runs_.clear();
  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component::RunStepper s = updaters_[i]->stepper_;
    if (!runs_.empty() && runs_.back().stepper == s)
      runs_.back().end = i + 1;
    else
      runs_.push_back({s, i + 1});
  }
}

ComponentList<MeshRenderer> Scene::meshRenderers() const { return ComponentsOfType<MeshRenderer>(); }
ComponentList<Canvas> Scene::canvases() const { return ComponentsOfType<Canvas>(); }

void Scene::RegisterComponent(Component* c) {
  TreeChanged(c->gameObject());
  c->sceneIndex_ = components_.size();
  c->order_ = nextOrder_++;
  c->hooks_ = c->FrameHooks();
  c->pendingInvokes_ = 0;
  auto [slot, added] = slotOfType_.try_emplace(std::type_index(typeid(*c)), static_cast<uint32_t>(slots_.size()));
  if (added) slots_.emplace_back();
  c->typeSlot_ = slot->second;
  components_.push_back(c);
  if (c->hooks_ & Component::kStepsEachFrame) {
    c->stepper_ = c->RunStepperOf();
    updaters_.push_back(c);
    if (!runs_.empty() && runs_.back().stepper == c->stepper_)
      runs_.back().end = updaters_.size();
    else
      runs_.push_back({c->stepper_, updaters_.size()});
  }
  if (c->hooks_ & Component::kTakesPointerDown) pressers_.push_back(c);
  if (c->hooks_ & Component::kTakesPointerUp) releasers_.push_back(c);
  for (const auto& [id, offset] : ListsOf(c)) typeLists_[id]->items.push_back({c, reinterpret_cast<char*>(c) + offset});
  startQueue_.push_back(c);
  if (!c->awoken_) {
    c->awoken_ = true;
    Guard("Awake", [&] { c->Awake(); });
  }
  if (c->isActiveAndEnabled()) Guard("OnEnable", [&] { c->OnEnable(); });
}

void Scene::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->scene_ != this) return;
  if (delay > 0) {
    delayedDestroys_.push_back({obj, time_ + delay});
    return;
  }
  if (obj->destroyed_) return;
  obj->MarkDestroyed();
  destroyQueue_.push_back(obj);
}

void Scene::Destroy(Component* c) {
  if (!c || c->flags_.removed) return;
  bool wasActive = c->isActiveAndEnabled();
  c->flags_.removed = true;
  if (wasActive) Guard("OnDisable", [&] { c->OnDisable(); });
  removeQueue_.push_back(c);
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& r : roots_) {
    if (r->name == name) return r.get();
    if (GameObject* d = r->FindDescendant(name)) return d;
  }
  return nullptr;
}

size_t Scene::objectCount() const {
  size_t n = 0;
  std::vector<const GameObject*> stack;
  for (auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    ++n;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  return n;
}

// ---------------------------------------------------------------- delayed calls and routines

void Scene::ScheduleInvoke(Component* c, std::string_view method, float seconds) {
  invokes_.push_back({c, std::string(method), time_ + std::max(0.0f, seconds), invokeSeq_++});
  ++c->pendingInvokes_;
}

void Scene::CancelInvoke(Component* c, std::string_view method) {
  if (c->pendingInvokes_ == 0) return;
  c->pendingInvokes_ -= std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.target == c && p.method == method; });
}

bool Scene::IsInvoking(const Component* c, std::string_view method) const {
  if (c->pendingInvokes_ == 0) return false;  // the usual answer, without a search
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
    return p.target.get() == c && p.method == method;
  });
}

size_t Scene::pendingInvokeCount() const { return invokes_.size(); }

void Scene::StartRoutine(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return;
  RunningRoutine rr{owner, h, 0, false, frame_};
  // Runs at once up to its first wait.
  Guard("routine", [&] { h.resume(); });
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      Log::Write(std::string("routine: ") + e.what());
    }
  }
  if (h.done()) {
    h.destroy();
    return;
  }
  ScheduleAfterResume(rr);
  routines_.push_back(rr);
}

void Scene::ScheduleAfterResume(RunningRoutine& r) {
  auto& p = r.handle.promise();
  r.nextFrame = p.nextFrame;
  r.wakeTime = time_ + p.pendingWait;
  r.startFrame = frame_;
}

void Scene::StopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r.owner.get() == owner && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

bool Scene::HasPendingWork() const {
  return keepAwake_ || !invokes_.empty() || !routines_.empty() || tweens_.HasRunning() || !delayedDestroys_.empty();
}

void Scene::RunRoutines() {
  // Routines started during this phase wait for the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningRoutine& r = routines_[i];
    if (!r.handle) continue;
    if (!r.owner) {  // its component is gone
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    if (r.startFrame == frame_) continue;
    if (!r.nextFrame && time_ + kTimeEps < r.wakeTime) continue;
    Routine::Handle h = r.handle;
    Guard("routine", [&] { h.resume(); });
    RunningRoutine& again = routines_[i];  // the vector may have grown
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        Log::Write(std::string("routine: ") + e.what());
      }
      h.promise().error = nullptr;
    }
    if (h.done()) {
      h.destroy();
      again.handle = {};
    } else {
      ScheduleAfterResume(again);
    }
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

void Scene::RunInvokes() {
  // Calls that fall due in this frame run in order of due time, then of scheduling;
  // calls scheduled while this phase runs wait at least for the next frame.
  std::vector<PendingInvoke> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->due <= time_ + kTimeEps) {
      if (Component* c = it->target.get()) --c->pendingInvokes_;
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    Component* c = p.target.get();
    if (!c || c->flags_.removed || !c->gameObject() || c->gameObject()->isDestroyed()) continue;
    Guard(p.method.c_str(), [&] { c->CallByName(p.method); });
  }
}

// ---------------------------------------------------------------- frame

void Scene::Step(float dt) {
  const Store::Frame storeFrame;
  ++frame_;
  keepAwake_ = false;
  changesLastFrame_ = changesThisFrame_;
  changesThisFrame_ = 0;
  dt_ = dt;
  time_ += dt;

  input_.BeginFrame();
  MainThreadQueue::Instance().Drain();

  RunStarts();
  physics_.Step();
  RunUpdates(dt);
  tweens_.Advance(dt);
  RunRoutines();
  RunInvokes();
  ApplyDestruction();
  if (!frameEnd_.empty()) {
    std::vector<std::function<void()>> work;
    work.swap(frameEnd_);
    for (auto& w : work) Guard("frame end", w);
  }
}

void Scene::RunStarts() {
  // Start runs for components that are enabled on active objects; the others
  // stay queued until they are.
  // The ones that wait (hidden, say) are looked at again only when something
  // was switched on or off, or new ones came.
  if (startQueue_.size() == startsWaiting_ && startsCheckedAt_ == activityChanges_) return;
  const uint64_t checkedAt = activityChanges_;
  std::vector<Component*>& queue = startScratch_;
  queue.clear();
  queue.swap(startQueue_);
  size_t waiting = 0;
  for (Component* c : queue) {
    if (c->flags_.removed || c->flags_.started) continue;
    if (!c->isActiveAndEnabled()) {
      startQueue_.push_back(c);
      ++waiting;
      continue;
    }
    c->flags_.started = true;
    Guard("Start", [&] { c->Start(); });
  }
  queue.clear();
  startsWaiting_ = waiting;
  startsCheckedAt_ = checkedAt;
}

void Scene::RunUpdates(float dt) {
  // Only the components whose type has a step are called; components added
  // during the phase start next frame (and are not stepped in this one).
  const bool down = input_.GetPointerDown(), up = input_.GetPointerUp();
  if (down || up) {
    RunUpdatesWithPointer(dt, down, up);
    return;
  }
  // One call per run of components that share a stepper. A component added
  // now lengthens the last run or adds one; both lists are read afresh each
  // time, as they may move, and never shrink before the destroy phase.
  const size_t n = updaters_.size();
  if (runs_.size() * 2 > n) {
    // Mostly runs of one: a plain loop of virtual calls is cheaper.
    for (size_t i = 0; i < n; ++i) {
      Component* c = updaters_[i];
      if (c->steppable()) Guard("Update", [&] { c->Update(dt); });
    }
    return;
  }
  std::exception_ptr error;
  size_t from = 0;
  for (size_t r = 0; from < n; ++r) {
    const size_t to = std::min(runs_[r].end, n);
    if (to - from == 1) {  // one alone: its own virtual call is cheaper than a run's
      Component* c = updaters_[from++];
      if (c->steppable()) Guard("Update", [&] { c->Update(dt); });
      continue;
    }
    const Component::RunStepper step = runs_[r].stepper;
    while (from < to) {
      from = step(updaters_, from, to, dt, error);
      if (error) {
        Report("Update", error);
        error = nullptr;
      }
    }
  }
}

void Scene::RunUpdatesWithPointer(float dt, bool down, bool up) {
  // The components that take the press or the release join the updates in
  // creation order; for one component: its press, its release, its Update.
  const size_t n = updaters_.size();
  const size_t m = down ? pressers_.size() : 0;
  const size_t k = up ? releasers_.size() : 0;
  size_t i = 0, j = 0, l = 0;
  auto orderAt = [](const std::vector<Component*>& list, size_t at, size_t end) {
    return at < end ? list[at]->order_ : UINT64_MAX;
  };
  while (i < n || j < m || l < k) {
    const uint64_t atUpdate = orderAt(updaters_, i, n), atDown = orderAt(pressers_, j, m),
                   atUp = orderAt(releasers_, l, k);
    if (atDown <= atUp && atDown <= atUpdate) {
      Component* c = pressers_[j++];
      if (c->steppable()) Guard("OnPointerDown", [&] { c->OnPointerDown(); });
    } else if (atUp <= atUpdate) {
      Component* c = releasers_[l++];
      if (c->steppable()) Guard("OnPointerUp", [&] { c->OnPointerUp(); });
    } else {
      Component* c = updaters_[i++];
      if (c->steppable()) Guard("Update", [&] { c->Update(dt); });
    }
  }
}

void Scene::ApplyDestruction() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (!it->obj) {
      it = delayedDestroys_.erase(it);
    } else if (it->due <= time_ + kTimeEps) {
      Destroy(it->obj.get());
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }

  // Components removed on their own.
  std::vector<Component*> removes;
  removes.swap(removeQueue_);
  for (Component* c : removes) {
    GameObject* o = c->gameObject();
    if (!o || o->destroyed_) continue;  // goes with its object below
    Guard("OnDestroy", [&] { c->OnDestroy(); });
    components_[c->sceneIndex_] = nullptr;
    ++componentHoles_;
    Unlist(c);
    if (!c->flags_.started) std::erase(startQueue_, c);  // the queue holds only those not started
    std::erase_if(o->components_, [&](auto& p) { return p.get() == c; });
    TreeChanged(o);
  }

  std::vector<GameObject*> queue;
  queue.swap(destroyQueue_);
  std::vector<std::unique_ptr<GameObject>> released;
  for (GameObject* obj : queue) {
    // An ancestor destroyed in the same frame takes this one with it.
    bool ancestorQueued = false;
    for (GameObject* p = obj->parent_; p; p = p->parent_)
      if (std::find(queue.begin(), queue.end(), p) != queue.end()) ancestorQueued = true;
    if (ancestorQueued) continue;
    std::unique_ptr<GameObject> owned = obj->parent_ ? obj->DetachFromParent() : TakeRoot(obj);
    if (owned) released.push_back(std::move(owned));
  }
  if (!released.empty()) ReleaseObjects(released);
  // The holes are left until they are half the list: squeezing them out walks
  // every component, which would otherwise be done in each frame something goes.
  if (componentHoles_ > 64 && componentHoles_ * 2 > components_.size()) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
    componentHoles_ = 0;
  }
}

void Scene::ReleaseObject(std::unique_ptr<GameObject> obj) {
  std::vector<std::unique_ptr<GameObject>> one;
  one.push_back(std::move(obj));
  ReleaseObjects(one);
}

void Scene::ReleaseObjects(std::vector<std::unique_ptr<GameObject>>& objs) {
  // Tell the components, drop their calls and routines, then free the trees;
  // the lists are walked once for all of them (a frame can take many).
  std::vector<GameObject*> stack;
  std::vector<Component*> removed;
  bool unstarted = false;
  for (auto& obj : objs) {
    TreeChanged(obj.get());
    stack.push_back(obj.get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      tweens_.Kill(o);
      drawMarks_.Gone(o);
      for (auto& c : o->components_) {
        removed.push_back(c.get());
        unstarted = unstarted || !c->flags_.started;
        if (!c->flags_.removed && c->isActiveAndEnabled()) Guard("OnDisable", [&] { c->OnDisable(); });
        c->flags_.removed = true;
        Guard("OnDestroy", [&] { c->OnDestroy(); });
        StopRoutines(c.get());
        if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c.get()) {
          components_[c->sceneIndex_] = nullptr;
          ++componentHoles_;
        }
      }
      for (auto& ch : o->children_) stack.push_back(ch.get());
    }
  }
  std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.target || p.target->flags_.removed; });
  // The start queue, long with hidden panels, holds only components not started.
  if (unstarted) std::erase_if(startQueue_, [](Component* c) { return c->flags_.removed; });
  DropRemovedFromLists(removed);
  objs.clear();
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

}  // namespace eng
