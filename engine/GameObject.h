// A scene object: name, tag, layer, active flag, a place in the hierarchy, a
// transform and a list of components. An object owns its children; the scene
// owns the roots. Objects that belong to no scene are templates (resources).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class Scene;
class GameObject;
using ObjRef = Ref<GameObject>;

class GameObject : public Tracked {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Scene* scene() const { return scene_; }
  bool isTemplate() const { return scene_ == nullptr; }
  // Destroy() was called on it or an ancestor; it goes at the end of the frame.
  bool isDestroyed() const { return destroyed_; }

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  std::vector<GameObject*> children() const;
  int siblingIndex() const;
  // Moves this object under `newParent` (null: a root of its scene), as the last child.
  // With worldPositionStays the world position, rotation and scale are kept.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  // Builds a template tree: takes `child` as the last child (templates only).
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);
  GameObject* FindChild(std::string_view childName) const;  // direct children only
  GameObject* FindDescendant(std::string_view childName) const;

  // --- activity ---
  bool activeSelf() const { return active_; }
  // Kept up to date as objects are switched on and off and move in the tree.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // --- transform ---
  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }
  void SetLocalScale(const Vec3& s);
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  // The three at once, for a reader that wants them all.
  void WorldTransform(Vec3& position, Quat& rotation, Vec3& scale) const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  // A world position and a local or world orientation in one change of the
  // transform (the same numbers as the two calls, one notice of the move).
  void SetPositionAndLocalRotation(const Vec3& p, const Quat& localQ);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  // Moves along the object's own axes.
  void Translate(const Vec3& delta);
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  // Bumped whenever this object's world transform may have changed.
  uint64_t transformVersion() const { return transformVersion_; }
  // Where a reader that keeps what it drew last found this object (0: never),
  // handed back with each of its draw marks. A hint only: the reader checks it.
  uint32_t drawPlace() const { return drawPlace_; }
  void SetDrawPlace(uint32_t place) const { drawPlace_ = place; }

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !active_) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* Attach(std::unique_ptr<Component> c);
  // Removal takes effect at the end of the frame (at once for templates).
  void RemoveComponent(Component* c);

  // A deep copy of this object's tree with all components; the copy has no parent and no scene.
  std::unique_ptr<GameObject> CloneTree() const;

 private:
  friend class Scene;
  friend class Physics;
  void InvalidateWorld();
  // Sets activeInHierarchy_ of this tree from its parent.
  void RefreshActive();
  void UpdateWorld() const;
  void SetSceneRecursive(Scene* s);
  void MarkDestroyed();
  void PropagateActive(bool wasActive);
  std::unique_ptr<GameObject> DetachFromParent();

  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  // The scene's physics entries of this object's boxes, in the order they
  // came; the first apart, as an object with a box mostly has one.
  uint32_t firstColliderSlot_ = UINT32_MAX;
  std::vector<uint32_t> moreColliderSlots_;

  Vec3 localPos_{};
  Quat localRot_{};
  Vec3 localScale_{1, 1, 1};
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPos_{};
  mutable Quat worldRot_{};
  mutable Vec3 worldScale_{1, 1, 1};
  // Unturned at scale one in the world: a child's transform is then a sum.
  mutable bool worldPlain_ = true;
  mutable uint32_t drawPlace_ = 0;
  uint64_t transformVersion_ = 0;
};

}  // namespace eng
