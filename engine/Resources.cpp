/*
 * Looks assets up by path in three independent maps, so one path can name a template, a material
 * and a clip at once; loading only finds what was added earlier.
 */
#include "engine/Resources.h"

#include "engine/Log.h"

namespace eng {

Resources& Resources::Instance() {
  static Resources r;
  return r;
}

GameObject* Resources::AddTemplate(std::string path, std::unique_ptr<GameObject> tmpl) {
  GameObject* raw = tmpl.get();
  // Adding under a path already in use destroys the earlier template, and pointers to it end
  // there.
  templates_[std::move(path)] = std::move(tmpl);
  return raw;
}

void Resources::AddMaterial(std::string path, Material m) { materials_[std::move(path)] = std::move(m); }

void Resources::AddClip(std::string path, std::shared_ptr<const AudioClip> clip) {
  clips_[std::move(path)] = std::move(clip);
}

const GameObject* Resources::LoadTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    Log::Write("resource not found: " + std::string(path));
    return nullptr;
  }
  return it->second.get();
}

const Material* Resources::LoadMaterial(std::string_view path) const {
  auto it = materials_.find(path);
  if (it == materials_.end()) {
    Log::Write("resource not found: " + std::string(path));
    return nullptr;
  }
  // Points into the map's node: adding other paths leaves it valid, Clear() does not.
  return &it->second;
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) const {
  auto it = clips_.find(path);
  if (it == clips_.end()) {
    Log::Write("resource not found: " + std::string(path));
    return nullptr;
  }
  // The caller shares ownership, so the clip outlives Clear() or a replacement.
  return it->second;
}

void Resources::Clear() {
  templates_.clear();
  materials_.clear();
  clips_.clear();
}

}  // namespace eng
