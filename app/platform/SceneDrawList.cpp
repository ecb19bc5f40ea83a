#include "app/platform/SceneDrawList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace arrowcubes::platform {

namespace {

constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;

void LogOnce(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) eng::Log::Write(line);
}

Instance MakeInstance(const eng::Vec3& p, const eng::Quat& q, const eng::Vec3& s, const eng::Material& m,
                      DecalKind decal) {
  Instance i{};
  i.position[0] = p.x, i.position[1] = p.y, i.position[2] = p.z;
  i.rotation[0] = q.x, i.rotation[1] = q.y, i.rotation[2] = q.z, i.rotation[3] = q.w;
  i.scale[0] = s.x, i.scale[1] = s.y, i.scale[2] = s.z;
  i.color[0] = m.color.r, i.color[1] = m.color.g, i.color[2] = m.color.b, i.color[3] = m.color.a;
  i.emission[0] = m.emission.r, i.emission[1] = m.emission.g, i.emission[2] = m.emission.b;
  i.decal = static_cast<float>(decal);
  i.decalAngle = m.decalRotation * kDeg2Rad;
  return i;
}

// A small deterministic hash, so a burst looks the same every time it is drawn.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t& state) {
  state = Hash(state + 0x9e3779b9U);
  return static_cast<float>(state >> 8) / static_cast<float>(1 << 24);
}

}  // namespace

// What the reader keeps from frame to frame: its two lists (the one drawn
// last and the one being read), the kinds it has learnt by name number, and
// the walk's scratch lists, so that a frame allocates nothing.
struct SceneDrawList::Kept {
  DrawList lists[2];
  int current = 0;
  bool any = false;  // a list has been read
  uint64_t serial = 0;
  std::vector<int8_t> meshOfName, decalOfName;  // by eng::DrawName id; -1: not learnt yet

  struct Flash {
    int x, z;  // the cell, as rounded world x and z
    float strength;
  };
  struct Burst {
    const eng::ParticleSystem* ps;
    eng::Vec3 origin;
  };
  struct GroupCube {
    uint32_t group;  // a number for each group met in this read
    uint32_t index;  // in the list of cubes
  };
  std::vector<Flash> flashes;
  std::vector<Burst> bursts;
  std::vector<eng::Vec3> movingWalls;
  std::vector<GroupCube> groupCubes;
  bool celebrating = false;

  // What the scene holds to draw, in drawing order, found again only when
  // its tree changes.
  const eng::Scene* scene = nullptr;
  uint64_t structure = 0;
  struct Slot {
    const eng::GameObject* object;
    const eng::MeshRenderer* renderer;
    int32_t group, crusher;  // indices into the looks below; -1: none
    bool border;
  };
  struct ParticleSlot {
    const eng::GameObject* object;
    const eng::ParticleSystem* system;
  };
  struct LightSlot {
    const eng::GameObject* object;
    const eng::Light* light;
  };
  struct LookAt {
    const eng::DrawnAs* look;
    const eng::GameObject* object;
  };
  std::vector<Slot> slots;
  std::vector<ParticleSlot> particleSlots;
  std::vector<LightSlot> lightSlots;
  std::vector<LookAt> groupLooks, crusherLooks, celebrationLooks;
  std::vector<eng::Vec3> squashes;  // by group, this frame
  std::vector<char> crushing;       // by block of moving walls, this frame
  struct CellOf {
    int z, x;  // whole cells from the group's first cube
    uint32_t index;
    bool operator<(const CellOf& o) const { return z != o.z ? z < o.z : x < o.x; }
  };
  std::vector<CellOf> cellScratch;
  size_t uiUsed = 0;

  DrawList& out() { return lists[current]; }
  MeshKind Mesh(const eng::DrawName& n) {
    if (n.id() >= meshOfName.size()) meshOfName.resize(n.id() + 1, -1);
    int8_t& k = meshOfName[n.id()];
    if (k < 0) k = static_cast<int8_t>(MeshOf(n.str()));
    return static_cast<MeshKind>(k);
  }
  DecalKind Decal(const eng::DrawName& n) {
    if (n.id() == 0) return DecalKind::None;
    if (n.id() >= decalOfName.size()) decalOfName.resize(n.id() + 1, -1);
    int8_t& k = decalOfName[n.id()];
    if (k < 0) k = static_cast<int8_t>(DecalOf(n.str()));
    return static_cast<DecalKind>(k);
  }
  UIDraw& NextUi() {
    std::vector<UIDraw>& ui = out().ui;
    if (uiUsed == ui.size()) ui.emplace_back();
    return ui[uiUsed++];
  }
};

namespace {

using Kept = SceneDrawList::Kept;

int Cell(float v) { return static_cast<int>(std::lround(v)); }

// How far a resting group stands out of its cells: the nudge of its stop or of
// a blocked tap. Returns the push from 0 to 1 and the way (+-1 on x or z).
float BumpOf(const eng::DrawnAs::State& g, const eng::GameObject& o, int& dx, int& dz) {
  dx = dz = 0;
  if (g.active || !g.pushed) return 0;
  eng::Vec3 p = o.position();
  float ox = p.x - std::round(p.x), oz = p.z - std::round(p.z);
  float ax = std::fabs(ox), az = std::fabs(oz);
  float off = std::max(ax, az);
  if (off < 0.004f) return 0;
  if (ax >= az)
    dx = ox > 0 ? 1 : -1;
  else
    dz = oz > 0 ? 1 : -1;
  return std::min(1.0f, off / SceneDrawList::kNudge);
}

// The scale of a group's cubes: a little long while it slides, squashed
// against what stopped it while it is pushed out of its cells.
eng::Vec3 GroupScale(const eng::DrawnAs::State& g, float bump, int dx) {
  if (g.active) {
    bool alongX = std::fabs(g.way.x) > std::fabs(g.way.z);
    return alongX ? eng::Vec3{1.06f, 1, 0.97f} : eng::Vec3{0.97f, 1, 1.06f};
  }
  if (bump <= 0) return {1, 1, 1};
  float along = 1 - 0.18f * bump, across = 1 + 0.09f * bump;
  return dx != 0 ? eng::Vec3{along, 1 - 0.05f * bump, across} : eng::Vec3{across, 1 - 0.05f * bump, along};
}

// Types compared by their one type_info object: the whole game is one
// program, and a pointer compare is no name compare.
template <class T>
bool Is(const eng::Component& c) {
  return &typeid(c) == &typeid(T);
}

// What the walk hands down the tree while it collects.
struct Context {
  bool border = false;
  int32_t crusher = -1;  // the block of moving walls the object moves with
  int32_t group = -1;    // the group the object's cubes belong to
};

// Finds, in drawing order, what the scene holds to draw: kept until the
// scene's tree changes.
void Collect(const eng::GameObject& o, Kept& k, Context ctx) {
  if (!o.activeSelf()) return;
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (Is<eng::DrawnAs>(*c)) {
      auto* look = static_cast<const eng::DrawnAs*>(c.get());
      switch (look->kind) {
        case eng::DrawnAs::Kind::Rim: ctx.border = true; break;
        case eng::DrawnAs::Kind::Group:
          ctx.group = static_cast<int32_t>(k.groupLooks.size());
          k.groupLooks.push_back({look, &o});
          break;
        case eng::DrawnAs::Kind::Crusher:
          ctx.crusher = static_cast<int32_t>(k.crusherLooks.size());
          k.crusherLooks.push_back({look, &o});
          break;
        case eng::DrawnAs::Kind::Celebration: k.celebrationLooks.push_back({look, &o}); break;
      }
    }
  }
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (Is<eng::MeshRenderer>(*c)) {
      k.slots.push_back({&o, static_cast<const eng::MeshRenderer*>(c.get()), ctx.group, ctx.crusher, ctx.border});
    } else if (Is<eng::ParticleSystem>(*c)) {
      k.particleSlots.push_back({&o, static_cast<const eng::ParticleSystem*>(c.get())});
    } else if (Is<eng::Light>(*c)) {
      k.lightSlots.push_back({&o, static_cast<const eng::Light*>(c.get())});
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.child(i), k, ctx);
}

void CollectAll(const eng::Scene& scene, Kept& k) {
  k.slots.clear();
  k.particleSlots.clear();
  k.lightSlots.clear();
  k.groupLooks.clear();
  k.crusherLooks.clear();
  k.celebrationLooks.clear();
  for (size_t i = 0; i < scene.rootCount(); ++i) Collect(*scene.root(i), k, Context{});
  k.scene = &scene;
  k.structure = scene.structureVersion();
}

// A group's look this frame: its scale and, while its stop pushes it, the
// cells ahead of its cubes, which light up.
void ReadGroup(const Kept::LookAt& g, Kept& k, eng::Vec3& squash) {
  eng::DrawnAs::State state = g.look->Read();
  const eng::GameObject& o = *g.object;
  int dx = 0, dz = 0;
  float bump = BumpOf(state, o, dx, dz);
  squash = GroupScale(state, bump, dx);
  if (bump <= 0) return;
  size_t first = k.flashes.size();
  for (size_t i = 0; i < o.childCount(); ++i) {
    eng::Vec3 p = o.child(i)->position();
    k.flashes.push_back({Cell(p.x) + dx, Cell(p.z) + dz, bump});
  }
  for (size_t i = 0; i < o.childCount(); ++i) {
    eng::Vec3 p = o.child(i)->position();
    int x = Cell(p.x), z = Cell(p.z);
    for (size_t f = first; f < k.flashes.size(); ++f)
      if (k.flashes[f].x == x && k.flashes[f].z == z) k.flashes[f].strength = 0;
  }
}

void AddMeshes(Kept& k) {
  DrawList& out = k.out();
  k.squashes.resize(k.groupLooks.size());
  for (size_t g = 0; g < k.groupLooks.size(); ++g) ReadGroup(k.groupLooks[g], k, k.squashes[g]);
  k.crushing.resize(k.crusherLooks.size());
  for (size_t c = 0; c < k.crusherLooks.size(); ++c) k.crushing[c] = k.crusherLooks[c].look->Read().active;
  for (const Kept::LookAt& c : k.celebrationLooks) k.celebrating = k.celebrating || c.look->Read().active;

  for (const Kept::Slot& slot : k.slots) {
    const eng::MeshRenderer* mr = slot.renderer;
    if (!mr->visible) continue;
    const eng::GameObject& o = *slot.object;
    MeshKind mesh = k.Mesh(mr->mesh);
    eng::Vec3 at, scale;
    eng::Quat turn;
    o.WorldTransform(at, turn, scale);
    if (slot.group >= 0) {
      const eng::Vec3& q = k.squashes[slot.group];
      scale = {scale.x * q.x, scale.y * q.y, scale.z * q.z};
    }
    if (slot.border && mesh == MeshKind::Wall) {
      // The ring around the board: lower than any piece, so that a piece in
      // the last row stands beside it.
      Instance i = MakeInstance(at, turn, scale, mr->material, DecalKind::None);
      const eng::Color& b = SceneDrawList::kBorderColor;
      i.color[0] = b.r, i.color[1] = b.g, i.color[2] = b.b;
      out.meshes[static_cast<int>(MeshKind::Border)].push_back(i);
      continue;
    }
    if (slot.crusher >= 0 && k.crushing[slot.crusher] && mesh == MeshKind::MoveWall) k.movingWalls.push_back(at);
    std::vector<Instance>& list = out.meshes[static_cast<int>(mesh)];
    if (slot.group >= 0 && mesh == MeshKind::Cube) {
      k.groupCubes.push_back({static_cast<uint32_t>(slot.group), static_cast<uint32_t>(list.size())});
      scale = {scale.x * SceneDrawList::kGroupInset, scale.y, scale.z * SceneDrawList::kGroupInset};
    }
    list.push_back(MakeInstance(at, turn, scale, mr->material, k.Decal(mr->material.decal)));
  }
  for (const Kept::ParticleSlot& p : k.particleSlots) {
    if (!p.system->isPlaying()) continue;
    ++out.particlesPlaying;
    k.bursts.push_back({p.system, p.object->position()});
  }
  for (const Kept::LightSlot& l : k.lightSlots)
    out.lights.push_back({(l.object->rotation() * eng::Vec3{0, 0, 1}).Normalized(), l.light->color, l.light->intensity});
}

// A group reads as one piece: each pair of its cubes side by side is bridged
// over the gap between them, in the cubes' own colour and at their height, so that the seam shows only where
// cubes of two groups touch.
void JoinGroups(Kept& k) {
  std::vector<Instance>& cubes = k.out().meshes[static_cast<int>(MeshKind::Cube)];
  const auto& gc = k.groupCubes;
  const float gap = 1 - SceneDrawList::kGroupInset;
  auto bridge = [&](const Instance& p, const Instance& q, bool alongX) {
    Instance b = p;
    b.position[0] = (p.position[0] + q.position[0]) / 2;
    b.position[1] = (p.position[1] + q.position[1]) / 2;
    b.position[2] = (p.position[2] + q.position[2]) / 2;
    b.rotation[0] = b.rotation[1] = b.rotation[2] = 0, b.rotation[3] = 1;
    // Into both cubes past their bevels, so the top reads as one face.
    float across = alongX ? p.scale[2] : p.scale[0];
    float span = (gap + 0.16f) * (alongX ? p.scale[0] : p.scale[2]) / SceneDrawList::kGroupInset;
    b.scale[0] = alongX ? span : across - 0.1f;
    b.scale[2] = alongX ? across - 0.1f : span;
    b.scale[1] *= 0.99f;  // a hair under the cubes' tops: no fight over the same depth
    b.decal = static_cast<float>(DecalKind::None);
    cubes.push_back(b);
  };
  // A group moves as one, so its cubes keep whole cells apart from its first:
  // sorted by those cells, a neighbour on x is the next one, and on z is found
  // by a search.
  auto& cells = k.cellScratch;
  for (size_t from = 0; from < gc.size();) {
    size_t to = from + 1;
    while (to < gc.size() && gc[to].group == gc[from].group) ++to;
    const Instance& first = cubes[gc[from].index];
    cells.clear();
    for (size_t i = from; i < to; ++i) {
      const Instance& c = cubes[gc[i].index];
      cells.push_back({Cell(c.position[2] - first.position[2]), Cell(c.position[0] - first.position[0]), gc[i].index});
    }
    std::sort(cells.begin(), cells.end());
    for (size_t i = 0; i < cells.size(); ++i) {
      const Kept::CellOf& c = cells[i];
      if (i + 1 < cells.size() && cells[i + 1].z == c.z && cells[i + 1].x == c.x + 1)
        bridge(cubes[c.index], cubes[cells[i + 1].index], true);
      auto up = std::lower_bound(cells.begin() + static_cast<std::ptrdiff_t>(i), cells.end(),
                                 Kept::CellOf{c.z + 1, c.x, 0});
      if (up != cells.end() && up->z == c.z + 1 && up->x == c.x) bridge(cubes[c.index], cubes[up->index], false);
    }
    from = to;
  }
}

void Glow(Instance& i, float r, float g, float b) {
  i.emission[0] += r, i.emission[1] += g, i.emission[2] += b;
}

void AddFlashes(Kept& w) {
  if (w.flashes.empty()) return;
  for (MeshKind k : {MeshKind::Cube, MeshKind::Wall, MeshKind::MoveWall, MeshKind::Chevron, MeshKind::Bomb,
                     MeshKind::Sphere, MeshKind::Border})
    for (Instance& i : w.out().meshes[static_cast<int>(k)]) {
      int x = Cell(i.position[0]), z = Cell(i.position[2]);
      for (const Kept::Flash& f : w.flashes)
        if (f.strength > 0 && f.x == x && f.z == z) {
          float s = 0.6f * f.strength;
          Glow(i, s, s, s * 0.9f);
          break;
        }
    }
}

Instance Flat(eng::Vec3 at, float size, eng::Color color, float glow) {
  eng::Material m;
  m.color = color;
  m.emission = {color.r * glow, color.g * glow, color.b * glow, 1};
  return MakeInstance(at, eng::Quat{}, {size, size, size}, m, DecalKind::None);
}

// The cubes a blast takes go with its own ring, not one each.
bool NearBlast(const Kept& w, const eng::Vec3& at) {
  for (const Kept::Burst& b : w.bursts)
    if (b.ps->count >= SceneDrawList::kBlastParticles && std::fabs(b.origin.x - at.x) < 1.6f &&
        std::fabs(b.origin.z - at.z) < 1.6f)
      return true;
  return false;
}

// The effects that go with each burst: the blast's flash and ring, the crush
// under a moving wall, the pop of a cube's death. All from the burst's own time.
void AddBursts(Kept& w) {
  auto& meshes = w.out().meshes;
  for (const Kept::Burst& b : w.bursts) {
    const eng::ParticleSystem& ps = *b.ps;
    SceneDrawList::AddParticles(ps, b.origin, meshes[static_cast<int>(MeshKind::Cube)]);
    const float t = ps.time();
    const eng::Vec3 o = b.origin;
    if (ps.count >= SceneDrawList::kBlastParticles) {
      if (t < 0.2f) {
        // A white-hot disc over the bomb's cell and its eight neighbours, shrinking
        // away: a flattened ball, bright in its middle and dimmer to its rim.
        float k = 1 - t / 0.2f;
        Instance flash = Flat({o.x, 1.05f, o.z}, 3.2f * k, {1.0f, 0.80f, 0.35f, 1}, 0.8f * k);
        flash.scale[1] = 0.1f;
        meshes[static_cast<int>(MeshKind::Sphere)].push_back(flash);
      }
      if (t < 0.45f) {
        float k = t / 0.45f;
        meshes[static_cast<int>(MeshKind::Ring)].push_back(
            Flat({o.x, 1.0f, o.z}, 1.0f + 2.6f * k, {1.0f, 0.55f, 0.15f, 1}, 0.8f * (1 - k)));
      }
      continue;
    }
    bool crushed = false;
    for (const eng::Vec3& wall : w.movingWalls)
      if (std::fabs(wall.x - o.x) < 1.1f && std::fabs(wall.z - o.z) < 1.1f) crushed = true;
    if (crushed && t < 0.3f) {
      // Flattened under the wall that runs it over.
      float k = t / 0.3f;
      eng::Material m;
      m.color = ps.color;
      m.emission = {ps.color.r * 0.3f, ps.color.g * 0.3f, ps.color.b * 0.3f, 1};
      meshes[static_cast<int>(MeshKind::Cube)].push_back(
          MakeInstance({o.x, -0.42f, o.z}, eng::Quat{}, {1.1f + 0.35f * k, 0.16f * (1 - k) + 0.02f, 1.1f + 0.35f * k}, m,
                       DecalKind::None));
      meshes[static_cast<int>(MeshKind::Ring)].push_back(
          Flat({o.x, -0.3f, o.z}, 1.2f + 1.0f * k, {0.75f, 0.74f, 0.70f, 1}, 0.2f * (1 - k)));
    } else if (t < 0.25f && !NearBlast(w, o)) {
      float k = t / 0.25f;
      meshes[static_cast<int>(MeshKind::Ring)].push_back(
          Flat({o.x, 0.6f, o.z}, 0.7f + 0.9f * k, ps.color, 0.7f * (1 - k)));
    }
  }
}

// A won level, before its panel: confetti thrown out from the middle of the
// board and a wave of light across the floor, from the scene's clock.
void AddCelebration(const eng::Scene& scene, Kept& w) {
  if (!w.celebrating) return;
  DrawList& out = w.out();
  if (!out.camera.valid) return;
  const float time = static_cast<float>(scene.time());
  const eng::Vec3 mid{out.camera.position.x, 0, out.camera.position.z + 0};
  static const eng::Color kColors[] = {{1.0f, 0.84f, 0.25f, 1}, {1, 1, 1, 1}, {0.35f, 0.75f, 1.0f, 1},
                                       {1.0f, 0.45f, 0.35f, 1}, {0.55f, 0.95f, 0.55f, 1}};
  for (uint32_t i = 0; i < 60; ++i) {
    uint32_t st = i * 2654435761U + 17;
    float azimuth = Unit(st) * 2 * std::numbers::pi_v<float>;
    float speed = 3.5f + 4.5f * Unit(st);
    float phase = std::fmod(time * 0.9f + Unit(st), 1.0f);
    float r = 0.5f + speed * phase;
    eng::Material m;
    m.color = kColors[i % 5];
    m.emission = {m.color.r * 0.5f, m.color.g * 0.5f, m.color.b * 0.5f, 1};
    eng::Quat spin = eng::Quat::AngleAxis(360 * Unit(st) + 540 * time, {Unit(st) - 0.5f, 0.3f, Unit(st) - 0.5f});
    float size = 0.32f * (1 - 0.6f * phase);
    out.meshes[static_cast<int>(MeshKind::Quad)].push_back(MakeInstance(
        {mid.x + r * std::cos(azimuth), 1.6f + 1.2f * phase, mid.z + r * std::sin(azimuth)}, spin, {size, size, size},
        m, DecalKind::None));
  }
  for (Instance& i : out.meshes[static_cast<int>(MeshKind::Tile)]) {
    float d = std::hypot(i.position[0] - mid.x, i.position[2] - mid.z);
    float wave = std::max(0.0f, std::sin(d * 1.3f - time * 9.0f));
    Glow(i, 0.30f * wave, 0.24f * wave, 0.08f * wave);
  }
}

eng::Color Tint(eng::Color c, const eng::UIElement& e) {
  if (e.greyed) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    c = {c.r + (grey - c.r) * 0.7f, c.g + (grey - c.g) * 0.7f, c.b + (grey - c.b) * 0.7f, c.a * 0.55f};
  } else if (e.pressed) {
    c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
  }
  return c;
}

void AddInterface(const eng::Scene& scene, Kept& k) {
  for (const eng::UIElement& e : eng::LayoutUI(scene)) {
    const eng::GameObject& o = *e.object;
    const eng::UIImage* img = nullptr;
    const eng::UIText* txt = nullptr;
    const eng::UIInputField* field = nullptr;
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (!img && Is<eng::UIImage>(*c)) img = static_cast<const eng::UIImage*>(c.get());
      else if (!txt && Is<eng::UIText>(*c)) txt = static_cast<const eng::UIText*>(c.get());
      else if (!field && Is<eng::UIInputField>(*c)) field = static_cast<const eng::UIInputField*>(c.get());
    }
    if (img) {
      UIDraw& d = k.NextUi();
      d.kind = UIDraw::Kind::Rect;
      d.rect = e.rect;
      d.color = Tint(img->color, e);
      d.cornerRadius = img->cornerRadius * e.scale.y;
      d.text.clear();
      d.pixelSize = 0;
      d.align = eng::UIText::Align::Center;
    }
    if (txt && !txt->text.empty()) {
      UIDraw& d = k.NextUi();
      d.kind = UIDraw::Kind::Text;
      d.rect = e.rect;
      d.color = Tint(txt->color, e);
      d.cornerRadius = 0;
      d.text = txt->text;
      d.pixelSize = txt->fontSize * e.scale.y;
      d.align = txt->align;
    }
    if (field) {
      bool placeholder = field->text.empty() && !field->isFocused();
      const std::string& shown = placeholder ? field->placeholder : field->text;
      if (shown.empty() && !field->isFocused()) continue;
      UIDraw& d = k.NextUi();
      d.kind = UIDraw::Kind::Text;
      d.rect = e.rect;
      d.color = Tint(field->textColor, e);
      if (placeholder) d.color.a *= 0.45f;
      d.cornerRadius = 0;
      d.text = shown;
      if (field->isFocused()) d.text += "|";
      d.pixelSize = field->fontSize * e.scale.y;
      d.align = eng::UIText::Align::Left;
    }
  }
  k.out().ui.resize(k.uiUsed);
}

// Reads the whole scene into k.out(), which holds the list read two reads ago.
void Fill(const eng::Scene& scene, Kept& k) {
  DrawList& out = k.out();
  out.lights.clear();
  for (auto& m : out.meshes) m.clear();
  out.camera = {};
  out.particlesPlaying = 0;
  out.width = scene.screenWidth();
  out.height = scene.screenHeight();
  if (const eng::Camera* cam = eng::Camera::Main(scene)) {
    const eng::GameObject* o = cam->gameObject();
    out.camera = {true, o->position(), o->rotation(), cam->fieldOfView, cam->nearClip, cam->farClip};
  }
  k.flashes.clear();
  k.bursts.clear();
  k.movingWalls.clear();
  k.groupCubes.clear();
  k.celebrating = false;
  k.uiUsed = 0;
  if (k.scene != &scene || k.structure != scene.structureVersion()) CollectAll(scene, k);
  AddMeshes(k);
  JoinGroups(k);
  AddFlashes(k);
  AddBursts(k);
  AddCelebration(scene, k);
  AddInterface(scene, k);
}

bool SameInstances(const std::vector<Instance>& a, const std::vector<Instance>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Instance)) == 0);
}

bool SameLight(const DirectionalLight& a, const DirectionalLight& b) {
  return a.direction == b.direction && a.color == b.color && a.intensity == b.intensity;
}

bool SameCamera(const CameraView& a, const CameraView& b) {
  return a.valid == b.valid && a.position == b.position && a.rotation.x == b.rotation.x &&
         a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w &&
         a.fieldOfView == b.fieldOfView && a.nearClip == b.nearClip && a.farClip == b.farClip;
}

}  // namespace

MeshKind SceneDrawList::MeshOf(const std::string& name) {
  static const std::pair<const char*, MeshKind> kNames[] = {
      {"cube", MeshKind::Cube},         {"sphere", MeshKind::Sphere}, {"arrow", MeshKind::Arrow},
      {"quad", MeshKind::Quad},         {"wall", MeshKind::Wall},     {"movewall", MeshKind::MoveWall},
      {"bomb", MeshKind::Bomb},         {"tile", MeshKind::Tile},     {"border", MeshKind::Border},
      {"chevron", MeshKind::Chevron}, {"ring", MeshKind::Ring}};
  for (const auto& [n, kind] : kNames)
    if (name == n) return kind;
  LogOnce("draw: unknown mesh \"" + name + "\", drawn as a cube");
  return MeshKind::Cube;
}

DecalKind SceneDrawList::DecalOf(const std::string& name) {
  if (name.empty()) return DecalKind::None;
  static const std::pair<const char*, DecalKind> kNames[] = {
      {"arrow", DecalKind::Arrow}, {"bomb", DecalKind::Bomb},     {"stone", DecalKind::Stone},
      {"dot", DecalKind::Dot},     {"circle", DecalKind::Circle}, {"bars", DecalKind::Bars},
      {"diamond", DecalKind::Diamond}, {"cross", DecalKind::Cross}};
  for (const auto& [n, kind] : kNames)
    if (name == n) return kind;
  LogOnce("draw: unknown decal \"" + name + "\", left out");
  return DecalKind::None;
}

void SceneDrawList::AddParticles(const eng::ParticleSystem& ps, const eng::Vec3& origin, std::vector<Instance>& out) {
  float life = ps.duration > 0 ? ps.duration : 0.5f;
  float t = std::min(ps.time(), life);
  float fade = 1 - t / life;
  eng::Material m;
  m.color = ps.color;
  m.emission = {ps.color.r * 0.45f, ps.color.g * 0.45f, ps.color.b * 0.45f, 1};
  for (int i = 0; i < ps.count; ++i) {
    uint32_t st = ps.seed() * 2654435761U + static_cast<uint32_t>(i) * 40503U;
    float azimuth = Unit(st) * 2 * std::numbers::pi_v<float>;
    float up = 0.25f + 0.75f * Unit(st);
    float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    float speed = ps.speed * (0.45f + 0.55f * Unit(st));
    eng::Vec3 dir{flat * std::cos(azimuth), up, flat * std::sin(azimuth)};
    eng::Vec3 p = origin + dir * (speed * t) + eng::Vec3{0, -4.0f * t * t, 0};
    float size = ps.size * (0.6f + 0.8f * Unit(st)) * fade;
    if (size <= 0) continue;
    eng::Quat spin = eng::Quat::AngleAxis(360 * Unit(st) + 720 * t, {Unit(st) - 0.5f, 1, Unit(st) - 0.5f});
    out.push_back(MakeInstance(p, spin, {size, size, size}, m, DecalKind::None));
  }
}

SceneDrawList::SceneDrawList() : kept_(std::make_unique<Kept>()) {
  static std::atomic<uint64_t> serials{0};
  kept_->serial = ++serials;
}
SceneDrawList::~SceneDrawList() = default;

const DrawList& SceneDrawList::list() const { return kept_->lists[kept_->any ? kept_->current : 0]; }

bool SceneDrawList::Read(const eng::Scene& scene) {
  Kept& k = *kept_;
  const DrawList& last = k.lists[k.current];
  if (k.any) k.current ^= 1;
  Fill(scene, k);
  DrawList& now = k.lists[k.current];
  now.source = k.serial;
  bool changed = !k.any;
  for (int m = 0; m < kMeshKinds; ++m) {
    bool same = k.any && SameInstances(now.meshes[m], last.meshes[m]);
    now.versions[m] = same ? last.versions[m] : last.versions[m] + 1;
    changed = changed || !same;
  }
  if (k.any && !changed) {
    changed = now.width != last.width || now.height != last.height || !SameCamera(now.camera, last.camera) ||
              now.lights.size() != last.lights.size() || now.ui != last.ui || !(now.clearColor == last.clearColor) ||
              !(now.ambient == last.ambient);
    for (size_t i = 0; !changed && i < now.lights.size(); ++i) changed = !SameLight(now.lights[i], last.lights[i]);
  }
  k.any = true;
  return changed;
}

void SceneDrawList::Build(const eng::Scene& scene, DrawList& out) {
  // The kinds learnt by name number hold for every scene, so one set serves
  // every picture of a thread.
  static thread_local Kept k;
  k.lists[0] = std::move(out);
  k.current = 0;
  k.scene = nullptr;  // a scene may come again at the address of one gone
  Fill(scene, k);
  out = std::move(k.lists[0]);
  out.source = 0;
  out.versions = {};
}

}  // namespace arrowcubes::platform
