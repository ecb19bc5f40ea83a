/*
 * Keeps a tree of owned objects, each with a cached world transform and a cached effective
 * activity. Transform setters write local values and mark the whole subtree dirty; the world
 * getters compute on demand, parents first. Activity is pushed down at once instead: RefreshActive
 * stores it, then PropagateActive calls the component hooks. With a scene, changes are announced
 * to it as they happen; an object without one is a template, edited directly and copied by
 * CloneTree.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/Scene.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // Children go before this object's own components; the order of the members alone would destroy
  // the components first.
  children_.clear();
  components_.clear();
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

int GameObject::siblingIndex() const {
  // A root answers 0, whatever its place among the roots.
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  assert(parent_);
  // Told while the object still hangs in its old place, with its parent link intact.
  if (scene_) scene_->TreeChanged(this);
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  // Ownership is taken out before the erase, which would otherwise destroy this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  sib.erase(it);
  parent_ = nullptr;
  return self;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the detach, since the world values and the activity still depend on the old
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = activeInHierarchy();

  std::unique_ptr<GameObject> self;
  if (parent_) {
    self = DetachFromParent();
  } else if (scene_) {
    self = scene_->TakeRoot(this);
  }
  if (!self) return;  // a template root cannot be re-parented by itself
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    parent_ = newParent;
  } else if (scene_) {
    scene_->AddRoot(std::move(self));
  }
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    Quat pr = parent_ ? parent_->rotation() : Quat{};
    // World is parent times local, so the parent is divided out: a world scale of 3 under a parent
    // scale of 2 gives 1.5. On an axis where the parent's scale is 0 the world scale is taken as
    // the local one.
    localRot_ = pr.Inverse() * wr;
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
    localPos_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
  }
  // Needed even if the local values stayed, because the parent changed. RefreshActive must come
  // before PropagateActive, which compares the new state with the one saved above.
  InvalidateWorld();
  RefreshActive();
  PropagateActive(wasActive);
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  assert(!scene_ && !child->scene_ && !child->parent_);
  child->parent_ = this;
  children_.push_back(std::move(child));
  // The child computed its world transform and activity as a root; both now follow from this
  // object.
  children_.back()->InvalidateWorld();
  children_.back()->RefreshActive();
  return children_.back().get();
}

GameObject* GameObject::FindChild(std::string_view n) const {
  for (auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view n) const {
  // A child's whole subtree is searched before its next sibling, so a deep match under the first
  // child wins over the second child itself.
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (GameObject* d = c->FindDescendant(n)) return d;
  }
  return nullptr;
}

void GameObject::RefreshActive() {
  if (scene_) scene_->ActivityChanged(this);
  // Set before the recursion, as each child reads its parent's value.
  activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto& c : components_) c->flags_.objectActive = activeInHierarchy_;
  for (auto& c : children_) c->RefreshActive();
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
  RefreshActive();
  PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  // Templates get no hooks, and neither does a switch under an inactive parent, where the
  // effective state stays off.
  if (!scene_ || wasActive == now) return;
  // Tell every component below whose effective state changed.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // An object switched off itself was inactive before and after. The starting object is exempt,
    // as its own switch may be what changed.
    if (o != this && !o->active_) continue;  // its subtree did not change
    for (auto& c : o->components_) {
      if (!c->flags_.enabled || c->flags_.removed) continue;
      if (now)
        c->OnEnable();
      else
        c->OnDisable();
    }
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  InvalidateWorld();
}

void GameObject::SetLocalPosition(const Vec3& p) {
  localPos_ = p;
  InvalidateWorld();
}
void GameObject::SetLocalRotation(const Quat& q) {
  localRot_ = q.Normalized();
  InvalidateWorld();
}
void GameObject::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  InvalidateWorld();
}

void GameObject::InvalidateWorld() {
  // Depth first, the last child first: the order in which the physics hears of the moves.
  // A clean object going dirty is told to the draw list; once dirty it was told already.
  bool wasClean = !worldDirty_;
  worldDirty_ = true;
  ++transformVersion_;
  if (scene_) {
    scene_->OnTransformChanged(this);
    if (wasClean) scene_->drawMarks().Moved(this);
  }
  // Goes down even through objects already dirty, so that each version below rises with every
  // change.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->InvalidateWorld();
}

void GameObject::UpdateWorld() const {
  if (!worldDirty_) return;
  // The parent must be current before its world values are used. The climb ends at a clean
  // ancestor, which is sound because a change dirties everything below it.
  if (parent_) parent_->UpdateWorld();
  if (parent_ && !parent_->worldPlain_) {
    worldRot_ = parent_->worldRot_ * localRot_;
    worldScale_ = Scale(parent_->worldScale_, localScale_);
    worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Scale(parent_->worldScale_, localPos_);
  } else {
    // Under a plain parent (the board's holders are), the products above give
    // the same numbers but for the sign of a zero.
    worldRot_ = localRot_;
    worldScale_ = localScale_;
    worldPos_ = parent_ ? parent_->worldPos_ + localPos_ : localPos_;
  }
  // Compared exactly, so that the shortcut is taken only where it gives the same result. Valid
  // only while the object is clean: update it before reading this flag.
  worldPlain_ = worldRot_ == Quat{} && worldScale_.x == 1 && worldScale_.y == 1 && worldScale_.z == 1;
  worldDirty_ = false;
}

Vec3 GameObject::position() const {
  UpdateWorld();
  return worldPos_;
}
Quat GameObject::rotation() const {
  UpdateWorld();
  return worldRot_;
}
Vec3 GameObject::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}
void GameObject::WorldTransform(Vec3& position, Quat& rotation, Vec3& scale) const {
  UpdateWorld();
  position = worldPos_;
  rotation = worldRot_;
  scale = worldScale_;
}

void GameObject::SetPosition(const Vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void GameObject::SetRotation(const Quat& q) {
  if (!parent_) return SetLocalRotation(q);
  // The plain flag and the world rotation below are read directly, so they must be brought up to
  // date first.
  parent_->UpdateWorld();
  SetLocalRotation(parent_->worldPlain_ ? q : parent_->worldRot_.Inverse() * q);
}

void GameObject::SetPositionAndLocalRotation(const Vec3& p, const Quat& localQ) {
  localPos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRot_ = localQ.Normalized();
  InvalidateWorld();
}

void GameObject::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (!parent_) return SetPositionAndLocalRotation(p, q);
  parent_->UpdateWorld();
  SetPositionAndLocalRotation(p, parent_->worldPlain_ ? q : parent_->worldRot_.Inverse() * q);
}

// The delta is turned but not scaled: at scale 2, a delta of 1 still moves one world unit.
void GameObject::Translate(const Vec3& delta) { SetPosition(position() + rotation() * delta); }

Vec3 GameObject::TransformPoint(const Vec3& local) const {
  UpdateWorld();
  return worldPos_ + worldRot_ * Scale(worldScale_, local);
}

Vec3 GameObject::InverseTransformPoint(const Vec3& world) const {
  UpdateWorld();
  if (worldPlain_) return world - worldPos_;
  Vec3 v = worldRot_.Inverse() * (world - worldPos_);
  // Most scales are one: a / 1 is a, without a division.
  auto div = [](float a, float b) { return b == 1 || b == 0 ? a : a / b; };
  // Undoes TransformPoint in reverse order: at position 10 and scale 2, unturned, world 14 gives
  // 4, then 2. An axis of scale 0 cannot be undone and is left undivided.
  return {div(v.x, worldScale_.x), div(v.y, worldScale_.y), div(v.z, worldScale_.z)};
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  // Set before the scene hears of the component, so that it already shows its object's activity.
  raw->flags_.objectActive = activeInHierarchy_;
  components_.push_back(std::move(c));
  if (scene_) scene_->RegisterComponent(raw);
  return raw;
}

void GameObject::RemoveComponent(Component* c) {
  if (scene_) {
    scene_->Destroy(c);
    return;
  }
  // A template frees the component here, so the caller's pointer is dead afterwards; one that is
  // not in the list changes nothing.
  std::erase_if(components_, [&](auto& p) { return p.get() == c; });
}

std::unique_ptr<GameObject> GameObject::CloneTree() const {
  // Maps each source object to its copy, for the references fixed once the whole tree exists.
  std::unordered_map<const GameObject*, GameObject*> map;
  std::vector<Component*> copies;
  // Copy the objects and their components, depth first.
  auto copy = [&](auto& self, const GameObject& src) -> std::unique_ptr<GameObject> {
    auto dst = std::make_unique<GameObject>(src.name);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->active_ = src.active_;
    dst->localPos_ = src.localPos_;
    dst->localRot_ = src.localRot_;
    dst->localScale_ = src.localScale_;
    map[&src] = dst.get();
    for (auto& c : src.components_) {
      if (c->flags_.removed) continue;
      auto cc = c->Clone();
      cc->gameObject_ = dst.get();
      // The copy begins its own life: neither started nor awoken, and with no pending invokes.
      cc->flags_.started = cc->awoken_ = cc->flags_.removed = false;
      cc->pendingInvokes_ = 0;
      copies.push_back(cc.get());
      dst->components_.push_back(std::move(cc));
    }
    for (auto& ch : src.children_) {
      if (ch->destroyed_) continue;
      auto cch = self(self, *ch);
      cch->parent_ = dst.get();
      dst->children_.push_back(std::move(cch));
    }
    return dst;
  };
  auto root = copy(copy, *this);
  // The copy has no parent, so its activity follows from its own switches, even if the source sits
  // under an inactive object.
  root->RefreshActive();
  auto remap = [&](GameObject* o) -> GameObject* {
    auto it = map.find(o);
    // References within the tree go to the copies; one to an object outside it, or to a skipped
    // child, stays as it was.
    return it == map.end() ? o : it->second;
  };
  // Done last, as a component may refer to an object copied after it.
  for (Component* c : copies) c->RemapRefs(remap);
  return root;
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::MarkDestroyed() {
  // Only flags the subtree; nothing is freed or detached here.
  destroyed_ = true;
  for (auto& c : children_) c->MarkDestroyed();
}

}  // namespace eng
