// Templates, materials and audio clips by resource path ("Prefabs/cubegroup",
// "animation/death_01", "Material/game2/dark"). The scene set-up fills it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

namespace eng {

class Resources {
 public:
  static Resources& Instance();

  // Takes a template; returns it for further set-up.
  GameObject* AddTemplate(std::string path, std::unique_ptr<GameObject> tmpl);
  void AddMaterial(std::string path, Material m);
  void AddClip(std::string path, std::shared_ptr<const AudioClip> clip);

  bool HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }
  // Null (and a log line) when nothing is registered under the path.
  const GameObject* LoadTemplate(std::string_view path) const;
  const Material* LoadMaterial(std::string_view path) const;
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path) const;
  void Clear();

 private:
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
  std::map<std::string, Material, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace eng
