/*
 * Numbers draw names and tells the scene's draw marks when a mesh or particle burst changes.
 * Setters store the value, then mark their object; without a scene nothing is marked. Names share
 * one locked table, so equal names get equal numbers on any thread.
 */
#include "engine/Render.h"

#include <mutex>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace eng {

namespace {

// Names are set while scenes are built, possibly on a thread of their own.
struct NameTable {
  std::mutex lock;
  std::unordered_map<std::string, uint32_t> ids;
  // The empty name holds index 0, so the first real name gets number 1.
  std::vector<std::string> names{""};
};
NameTable& Names() {
  static NameTable t;
  return t;
}

}  // namespace

DrawName& DrawName::Set(std::string_view name) {
  name_.assign(name.data(), name.size());
  if (name_.empty()) {
    id_ = 0;
    return *this;
  }
  NameTable& t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  auto [at, added] = t.ids.try_emplace(name_, static_cast<uint32_t>(t.names.size()));
  if (added) t.names.push_back(name_);
  id_ = at->second;
  return *this;
}

std::string DrawName::NameOf(uint32_t id) {
  NameTable& t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  // Copied while the lock is held, as a later name may make the vector move its strings.
  return id < t.names.size() ? t.names[id] : std::string();
}

std::ostream& operator<<(std::ostream& os, const DrawName& n) { return os << n.name_; }

void MeshRenderer::Changed() {
  if (Scene* s = scene()) s->drawMarks().Mark(gameObject());
}
void MeshRenderer::SetMesh(const DrawName& mesh) {
  mesh_ = mesh;
  Changed();
}
void MeshRenderer::SetMaterial(const Material& material) {
  material_ = material;
  Changed();
}
// Marks before the caller writes: a reference kept and written to later changes the material
// unmarked.
Material& MeshRenderer::EditMaterial() {
  Changed();
  return material_;
}
void MeshRenderer::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  Changed();
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  if (Scene* s = scene()) {
    // Takes a number from the scene's generator, so each start shifts what later draws return.
    seed_ = static_cast<uint32_t>(s->random().Range(0, 1 << 30));
    s->drawMarks().Mark(gameObject());
  }
}

void ParticleSystem::Stop() {
  playing_ = false;
  if (Scene* s = scene()) s->drawMarks().Mark(gameObject());
}

void ParticleSystem::Update(float dt) {
  if (!playing_) return;
  time_ += dt;
  if (time_ >= duration) playing_ = false;
}

}  // namespace eng
