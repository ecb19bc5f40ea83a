// What the front end draws: meshes with materials, lights, particle bursts.
// These hold plain descriptions only; the rules never draw.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// The name of a mesh or a decal, with a number given once for each distinct
// name as it is set, so that the front end looks a name up once and then
// goes by its number, never comparing names while it draws.
class DrawName {
 public:
  DrawName() = default;
  DrawName(const char* name) { Set(name); }
  DrawName(const std::string& name) { Set(name); }
  DrawName& operator=(const char* name) { return Set(name); }
  DrawName& operator=(const std::string& name) { return Set(name); }

  const std::string& str() const { return name_; }
  operator const std::string&() const { return name_; }
  bool empty() const { return name_.empty(); }
  // 0 for the empty name; the same number for the same name, in any object.
  uint32_t id() const { return id_; }
  // The name of a number given out so far (empty for one never given).
  static std::string NameOf(uint32_t id);

  friend bool operator==(const DrawName& a, const DrawName& b) { return a.id_ == b.id_; }
  friend bool operator==(const DrawName& a, std::string_view b) { return a.name_ == b; }
  friend bool operator==(const DrawName& a, const char* b) { return a.name_ == b; }
  friend std::ostream& operator<<(std::ostream& os, const DrawName& n);

 private:
  DrawName& Set(std::string_view name);
  std::string name_;
  uint32_t id_ = 0;
};

struct Material {
  std::string name;
  Color color;
  Color emission{0, 0, 0, 1};
  // A decal drawn on the top face ("arrow", "bomb", ...); empty for none.
  DrawName decal;
  float decalRotation = 0;  // degrees about +y
};

// Draws a mesh ("cube", "quad", "sphere", "arrow") with its own copy of a
// material. Every change goes through a setter, which tells the scene's draw
// marks, so that the front end reads again only what changed.
class MeshRenderer : public ComponentT<MeshRenderer> {
 public:
  const DrawName& mesh() const { return mesh_; }
  const Material& material() const { return material_; }
  bool visible() const { return visible_; }
  void SetMesh(const DrawName& mesh);
  void SetMaterial(const Material& material);
  // For a change of a part of the material: marked as changed when asked for.
  Material& EditMaterial();
  void SetVisible(bool on);

 private:
  void Changed();
  DrawName mesh_ = "cube";
  Material material_;
  bool visible_ = true;
};

// How the front end draws a piece beyond its meshes, so that drawing never
// needs the piece's own type: put on the piece's object by the scene set-up,
// with a reader of the piece's state where the look follows it.
class DrawnAs : public ComponentT<DrawnAs> {
 public:
  enum class Kind : uint8_t {
    Rim,          // a band of walls around the board: drawn as the low rim
    Group,        // cubes that move as one: joined, long while they slide,
                  // squashed while their stop pushes them out of their cells
    Crusher,      // a block of moving walls: a cube dying under it in motion is crushed
    Celebration,  // the game: confetti over the board while `active`
  };
  struct State {
    bool active = false;  // Group: sliding; Crusher: moving; Celebration: on
    bool pushed = false;  // Group: its stop or a blocked tap pushes it
    Vec3 way;             // Group: the way it slides
  };
  Kind kind = Kind::Rim;
  State (*read)(const GameObject& piece) = nullptr;

  State Read() const { return read && gameObject() ? read(*gameObject()) : State{}; }
};

class Light : public ComponentT<Light> {
 public:
  Color color;
  float intensity = 1;  // shines along the object's +z axis
};

// A short burst of particles. Play() restarts it; the front end draws it from
// its time since the start and a seed, so a replay looks the same. Play and
// Stop tell the draw marks; a burst's end the front end sees for itself.
class ParticleSystem : public ComponentT<ParticleSystem> {
 public:
  Color color;
  int count = 24;
  float duration = 0.5f;
  float speed = 3;
  float size = 0.12f;
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  uint32_t seed() const { return seed_; }
  void Update(float dt) override;

 private:
  bool playing_ = false;
  float time_ = 0;
  uint32_t seed_ = 0;
};

}  // namespace eng
