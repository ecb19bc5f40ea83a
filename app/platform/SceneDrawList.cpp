#include "app/platform/SceneDrawList.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <set>
#include <string>
#include <typeinfo>
#include <functional>

#include "engine/Camera.h"
#include "engine/Drawn.h"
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

// What the reader keeps from frame to frame: the list it drew last, what the
// scene holds to draw in drawing order (found again only when the scene's
// tree changes), each mesh's instance as last read, and the walk's scratch
// lists, so that a frame allocates nothing. The scene's draw marks tell which
// objects to read again, eng::DrawnVersion() when the looks of the groups
// are to be read again and eng::InterfaceDrawnVersion() the interface; the
// bursts playing, the lights and the camera are read every time.
//
// Each kind's list holds the meshes' own instances in drawing order, then
// (for cubes) the bridges of the groups, then what this frame adds: bursts,
// rings, confetti. Glows (a flash, the floor's wave) go over the first two
// and are taken off again at the next read.
struct SceneDrawList::Kept {
  DrawList list;
  bool any = false;    // a list has been read
  bool keeps = true;   // false for a one-off read: the scene's marks are left alone
  uint64_t serial = 0;
  std::vector<int8_t> meshOfName, decalOfName;  // by eng::DrawName id; -1: not learnt yet

  struct Flash {
    int x, z;  // the cell, as rounded world x and z
    float strength;
  };
  struct Burst {
    const eng::ParticleSystem* ps;
    eng::Vec3 origin;
    uint32_t slot;  // in particleSlots
  };
  std::vector<Flash> flashes;
  std::vector<Burst> bursts;
  std::vector<eng::Vec3> movingWalls;
  bool celebrating = false;

  const eng::Scene* scene = nullptr;
  uint64_t sceneId = 0;
  uint64_t structure = 0;
  uint64_t toldCount = 0;  // the marks' told() then
  uint32_t deadSlots = 0;    // of parts that went, left in place
  uint32_t deadObjects = 0;  // likewise, in ofObject
  bool regroup = false;    // the slots of the groups are to be listed again
  bool relayout = false;   // a change of the tree took or gave drawn meshes or groups
  uint64_t place = 0;  // in the scene's draw marks
  struct Slot {
    const eng::GameObject* object;
    const eng::MeshRenderer* renderer;
    int32_t group, crusher;  // indices into the looks below; -1: none
    bool border;
    int8_t kind = -1;  // the list it is drawn in; -1: not drawn
    uint32_t at = 0;   // its place there
  };
  // What a burst's seed gives each of its pieces, worked out once a burst.
  // Its spin turns at one rate for every piece, so the sine and cosine of
  // its half angle at a time come from those at the start and of the turn
  // since: a burst's many pieces cost no trigonometry each frame.
  struct Spark {
    eng::Vec3 dir;
    float speed, size;  // times the burst's own
    eng::Vec3 axis;     // of its spin, of unit length
    float sin0, cos0;   // of half its spin's angle at the start
  };
  struct ParticleSlot {
    const eng::GameObject* object;
    const eng::ParticleSystem* system;
    bool listed = false;  // in `playing`
    uint64_t sparksOf = ~uint64_t{0};  // the seed and count they were worked out for
    std::vector<Spark> sparks;
  };
  struct LightSlot {
    const eng::GameObject* object;
    const eng::Light* light;
  };
  struct LookAt {
    const eng::DrawnAs* look;
    const eng::GameObject* object;
  };
  struct Range {
    uint32_t first = 0, count = 0;
  };
  // What the walk hands down the tree while it collects.
  struct Context {
    bool border = false;
    bool ui = false;       // under a canvas
    int32_t crusher = -1;  // the block of moving walls the object moves with
    int32_t group = -1;    // the group the object's cubes belong to
  };
  // The lists the walk fills, each in drawing order: an object's part of
  // each is its own entries and then its children's.
  enum List { kSlots, kParticles, kLights, kGroups, kCrushers, kCelebrations, kUi, kLists };
  using Places = std::array<uint32_t, kLists>;
  Places Sizes() const {
    return {static_cast<uint32_t>(slots.size()),          static_cast<uint32_t>(particleSlots.size()),
            static_cast<uint32_t>(lightSlots.size()),     static_cast<uint32_t>(groupLooks.size()),
            static_cast<uint32_t>(crusherLooks.size()),   static_cast<uint32_t>(celebrationLooks.size()),
            static_cast<uint32_t>(uiObjects.size())};
  }
  // Each active object in drawing order (so a part of the tree is a run of
  // them: an object and those deeper after it), where its part of each list
  // starts, its own meshes and bursts, and what it hands its children.
  // A cache line each: a mark's look-up costs one fetch, not two.
  struct alignas(64) ObjectSlots {
    const eng::GameObject* object = nullptr;
    uint32_t depth = 0;
    // The entries of its part: itself and those deeper after it, also those
    // that went (so that its end is found without a walk over the part).
    uint32_t size = 1;
    Places first{};
    uint16_t meshes = 0, particles = 0;
    int32_t group = -1;  // the group whose object it is
    Context inner;
  };
  static_assert(sizeof(ObjectSlots) == 64);
  std::vector<Slot> slots;
  std::vector<Instance> instances;  // by slot, as last read (kept apart: the walk stays small)
  // By slot, what this read reads of it again: a byte each, so that marking
  // the many moved meshes of a drop and finding them again stays in a few
  // cache lines rather than touching every slot.
  enum Mark : uint8_t { kUnmarked = 0, kPlace = 1, kLook = 2 };
  std::vector<uint8_t> marked;
  std::vector<ParticleSlot> particleSlots;
  std::vector<LightSlot> lightSlots;
  std::vector<LookAt> groupLooks, crusherLooks, celebrationLooks;
  std::vector<ObjectSlots> ofObject;
  // Where each of them is in ofObject, by its address: a table of open
  // addressing, one past the place (0: empty; kLeft: one that went, passed
  // over by a look-up), at least twice as large as what it holds.
  static constexpr uint32_t kLeft = ~uint32_t{0};
  std::vector<uint32_t> objectTable;
  int objectBits = 0;
  size_t left = 0;
  static size_t PlaceOf(const eng::GameObject* o, int bits) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull >> (64 - bits));
  }
  void IndexObjects() {
    objectBits = 4;
    while ((size_t{1} << objectBits) < 2 * ofObject.size()) ++objectBits;
    objectTable.assign(size_t{1} << objectBits, 0);
    left = 0;
    const size_t mask = objectTable.size() - 1;
    for (uint32_t i = 0; i < ofObject.size(); ++i) {
      if (!ofObject[i].object) continue;  // one that went
      size_t at = PlaceOf(ofObject[i].object, objectBits);
      while (objectTable[at] != 0) at = (at + 1) & mask;
      objectTable[at] = i + 1;
      if (keeps) ofObject[i].object->SetDrawPlace(i + 1);
    }
  }
  // After `count` objects came in at place r of ofObject.
  void IndexAdded(uint32_t r, uint32_t count) {
    if (2 * (ofObject.size() - deadObjects + left) > objectTable.size()) return IndexObjects();
    for (uint32_t& t : objectTable)
      if (t > r && t != kLeft) t += count;
    const size_t mask = objectTable.size() - 1;
    for (uint32_t i = r; i < r + count; ++i) {
      size_t at = PlaceOf(ofObject[i].object, objectBits);
      while (objectTable[at] != 0 && objectTable[at] != kLeft) at = (at + 1) & mask;
      if (objectTable[at] == kLeft) --left;
      objectTable[at] = i + 1;
      if (keeps) ofObject[i].object->SetDrawPlace(i + 1);
    }
  }
  // The place of an object in ofObject; -1: none.
  int64_t IndexOf(const eng::GameObject* o) const {
    if (objectTable.empty()) return -1;
    const size_t mask = objectTable.size() - 1;
    for (size_t at = PlaceOf(o, objectBits);; at = (at + 1) & mask) {
      const uint32_t i = objectTable[at];
      if (i == 0) return -1;
      if (i != kLeft && ofObject[i - 1].object == o) return i - 1;
    }
  }
  const ObjectSlots* Find(const eng::GameObject* o) const {
    const int64_t i = IndexOf(o);
    return i < 0 ? nullptr : &ofObject[static_cast<size_t>(i)];
  }
  // The entry a mark's hint names, if it is still the object's.
  const ObjectSlots* Hinted(const eng::DrawMarks::Entry& e) const {
    return e.hint - 1 < ofObject.size() && ofObject[e.hint - 1].object == e.object() ? &ofObject[e.hint - 1] : nullptr;
  }
  // As Find, by the mark's hint when it holds; a place looked up becomes
  // the object's hint, so that its next mark needs no look-up.
  const ObjectSlots* Find(const eng::DrawMarks::Entry& e) const {
    if (const ObjectSlots* o = Hinted(e)) return o;
    const int64_t i = IndexOf(e.object());
    if (i < 0) return nullptr;
    if (keeps) e.object()->SetDrawPlace(static_cast<uint32_t>(i + 1));
    return &ofObject[static_cast<size_t>(i)];
  }
  // The end of the part of the tree at ofObject[r]: the first after it not deeper.
  uint32_t PartEnd(uint32_t r) const { return r + ofObject[r].size; }
  Places FirstAt(uint32_t r) const { return r < ofObject.size() ? ofObject[r].first : Sizes(); }
  // Scratch of a change of the tree.
  struct Told {
    const eng::GameObject* object;
    size_t at;  // in the marks
    bool operator<(const Told& o) const { return object != o.object ? object < o.object : at < o.at; }
  };
  std::vector<Told> told, gone;
  std::vector<uint32_t> drops;
  std::vector<const eng::GameObject*> reborn;
  std::vector<uint32_t> groupSlots;  // the slots of each group, group after group
  std::vector<Range> groupRange;     // into groupSlots, by group
  std::vector<uint32_t> crusherSlots;
  std::vector<uint32_t> playing;     // particle slots whose burst was playing
  std::vector<eng::Vec3> squashes;   // by group, as last read
  std::vector<char> crushing;        // by block of moving walls, this frame
  std::vector<char> groupDirty;      // by group: its cubes moved, its bridges follow
  std::vector<uint32_t> dirty;       // slots to read again
  std::vector<char> lookDirty;       // by group: its object moved
  std::vector<const eng::GameObject*> uiObjects;
  bool uiDirty = false;              // an object of the interface moved
  bool uiChanged = false;
  int uiWidth = -1, uiHeight = -1;   // the screen it was laid out for
  uint64_t drawn = ~uint64_t{0};     // eng::DrawnVersion() at the last read
  uint64_t uiDrawn = ~uint64_t{0};   // eng::InterfaceDrawnVersion() then

  // Each kind: the slot of each of its own instances, where its bridges start
  // (its own count) and where this frame's additions start.
  std::array<std::vector<uint32_t>, kMeshKinds> slotAt;
  std::array<size_t, kMeshKinds> added{};
  // The cell of each of those and of the bridges, packed: a flash looks here
  // rather than through every instance.
  std::array<std::vector<uint32_t>, kMeshKinds> cellAt;
  std::array<bool, kMeshKinds> cellsKnown{};  // worked out at the first flash after a layout
  std::vector<Instance> bridges, bridgesBefore;  // every group's, group after group
  std::vector<Range> bridgeRange;  // by group
  std::array<std::vector<Instance>, kMeshKinds> extra;  // this frame's additions
  std::array<std::vector<Instance>, kMeshKinds> before;  // a list as it was, while it is laid out again
  struct Glowed {
    uint8_t kind;
    uint32_t at;
  };
  std::vector<Glowed> glowed;
  std::array<bool, kMeshKinds> changed{};

  struct CellOf {
    int z, x;  // whole cells from the group's first cube
    uint32_t index;
    bool operator<(const CellOf& o) const { return z != o.z ? z < o.z : x < o.x; }
  };
  std::vector<CellOf> cellScratch;
  std::vector<Instance> bridgeScratch;
  std::vector<UIDraw> lastUi;
  CameraView lastCamera;
  std::vector<DirectionalLight> lastLights;
  size_t uiUsed = 0;

  DrawList& out() { return list; }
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
static_assert(alignof(eng::GameObject) >= 4, "the draw marks keep their kind in an object's low address bits");

int Cell(float v) { return static_cast<int>(std::lround(v)); }

uint32_t CellKey(int x, int z) { return static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(z); }
uint32_t CellKey(const Instance& i) { return CellKey(Cell(i.position[0]), Cell(i.position[2])); }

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

using Context = Kept::Context;

// Finds, in drawing order, what the scene holds to draw: kept until the
// scene's tree changes.
void Collect(const eng::GameObject& o, Kept& k, Context ctx, uint32_t depth) {
  if (!o.activeSelf()) return;
  const size_t me = k.ofObject.size();
  if (k.keeps) {
    k.ofObject.emplace_back();
    k.ofObject.back().object = &o;
    k.ofObject.back().depth = depth;
    k.ofObject.back().first = k.Sizes();
  }
  const uint32_t meshesFrom = static_cast<uint32_t>(k.slots.size());
  const uint32_t particlesFrom = static_cast<uint32_t>(k.particleSlots.size());
  int32_t ownGroup = -1;
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (Is<eng::DrawnAs>(*c)) {
      auto* look = static_cast<const eng::DrawnAs*>(c.get());
      switch (look->kind) {
        case eng::DrawnAs::Kind::Rim: ctx.border = true; break;
        case eng::DrawnAs::Kind::Group:
          ctx.group = static_cast<int32_t>(k.groupLooks.size());
          k.groupLooks.push_back({look, &o});
          ownGroup = ctx.group;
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
      k.particleSlots.emplace_back();
      k.particleSlots.back().object = &o;
      k.particleSlots.back().system = static_cast<const eng::ParticleSystem*>(c.get());
    } else if (Is<eng::Light>(*c)) {
      k.lightSlots.push_back({&o, static_cast<const eng::Light*>(c.get())});
    } else if (Is<eng::Canvas>(*c)) {
      ctx.ui = true;
    }
  }
  if (ctx.ui) k.uiObjects.push_back(&o);
  if (k.keeps) {
    Kept::ObjectSlots& mine = k.ofObject[me];
    mine.meshes = static_cast<uint16_t>(k.slots.size() - meshesFrom);
    mine.particles = static_cast<uint16_t>(k.particleSlots.size() - particlesFrom);
    mine.group = ownGroup;
    mine.inner = ctx;
  }
  // The children's own fields are out of the caches after a draw: asked for
  // together, their fetches overlap.
  for (size_t i = 0; i < o.childCount(); ++i) __builtin_prefetch(&o.child(i)->components());
  for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.child(i), k, ctx, depth + 1);
  if (!k.keeps) return;
  k.ofObject[me].size = static_cast<uint32_t>(k.ofObject.size() - me);
  // A part with nothing drawn (a sound, an empty holder) is not kept.
  if (k.ofObject.size() == me + 1 && k.ofObject[me].first == k.Sizes()) k.ofObject.pop_back();
}

void IndexGroups(Kept& k);

void CollectAll(const eng::Scene& scene, Kept& k) {
  k.slots.clear();
  k.particleSlots.clear();
  k.lightSlots.clear();
  k.groupLooks.clear();
  k.crusherLooks.clear();
  k.celebrationLooks.clear();
  k.uiObjects.clear();
  k.ofObject.clear();
  k.deadSlots = 0;
  k.deadObjects = 0;
  for (size_t i = 0; i < scene.rootCount(); ++i) Collect(*scene.root(i), k, Context{}, 0);
  k.marked.assign(k.slots.size(), Kept::kUnmarked);
  k.scene = &scene;
  k.sceneId = scene.drawMarks().id();
  k.IndexObjects();
  IndexGroups(k);
  k.squashes.assign(k.groupLooks.size(), eng::Vec3{1, 1, 1});
  k.lookDirty.assign(k.groupLooks.size(), 1);
  k.groupDirty.assign(k.groupLooks.size(), 1);
  k.bridgeRange.assign(k.groupLooks.size(), {});
  k.playing.clear();
}

// The slots of each group and of the moving walls, from the slots.
void IndexGroups(Kept& k) {
  k.groupRange.assign(k.groupLooks.size(), {});
  for (const Kept::Slot& s : k.slots)
    if (s.group >= 0) ++k.groupRange[s.group].count;
  uint32_t at = 0;
  for (Kept::Range& r : k.groupRange) {
    r.first = at;
    at += r.count;
    r.count = 0;
  }
  k.groupSlots.resize(at);
  k.crusherSlots.clear();
  for (uint32_t i = 0; i < k.slots.size(); ++i) {
    const Kept::Slot& s = k.slots[i];
    if (s.group >= 0) {
      Kept::Range& r = k.groupRange[s.group];
      k.groupSlots[r.first + r.count++] = i;
    }
    if (s.crusher >= 0) k.crusherSlots.push_back(i);
  }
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

// A slot to read again: whole, or (`look` false) only where it is.
void MarkDirty(Kept& k, uint32_t slot, bool look = true) {
  uint8_t& m = k.marked[slot];
  if (m != Kept::kUnmarked) {
    if (look) m = Kept::kLook;
    return;
  }
  m = look ? Kept::kLook : Kept::kPlace;
  k.dirty.push_back(slot);
}

// Read after the step and a draw, what a slot reads of the scene is out of
// the caches: its renderer's fields (far into the component) and its object's
// transform. Asked for a few slots ahead, their fetches overlap.
void Prefetch(const Kept::Slot& s, bool look) {
  const eng::MeshRenderer* mr = s.renderer;
  if (!mr) return;
  if (!look) {  // only moved: its transform
    __builtin_prefetch(&s.object->localScale() + 2);
    return;
  }
  __builtin_prefetch(&mr->mesh());
  __builtin_prefetch(&mr->material().color);
  __builtin_prefetch(&mr->material().decal);
  __builtin_prefetch(&mr->material() + 1);  // the visible flag
  __builtin_prefetch(&s.object->localPosition());
  __builtin_prefetch(&s.object->localScale() + 2);  // the world transform after it
}
constexpr size_t kAhead = 6;
// A mark costs little more than its fetches: its table place and entry are
// asked for further ahead, to cover a fetch from memory.
constexpr size_t kMarksAhead = 16;

// The objects the scene's marks name since the last read: their meshes are
// read again, and a burst that started joins those playing.
void TakeMarks(const eng::Scene& scene, Kept& k) {
  const eng::DrawMarks& marks = scene.drawMarks();
  if (k.objectTable.empty()) return;
  const eng::DrawMarks::Entry* at = marks.From(k.place);
  const size_t mask = k.objectTable.size() - 1;
  for (uint64_t n = marks.end() - k.place; n > 0; --n, ++at) {
    // The entry a mark a few ahead names: at once by its hint (as most
    // marks have one), else through the table, asked for further ahead.
    if (n > 2 * kMarksAhead && at[2 * kMarksAhead].hint - 1 >= k.ofObject.size())
      __builtin_prefetch(&k.objectTable[Kept::PlaceOf(at[2 * kMarksAhead].object(), k.objectBits) & mask]);
    if (n > kMarksAhead) {
      const eng::DrawMarks::Entry& e = at[kMarksAhead];
      uint32_t ahead = e.hint;
      if (ahead - 1 >= k.ofObject.size()) ahead = k.objectTable[Kept::PlaceOf(e.object(), k.objectBits) & mask];
      if (ahead && ahead != Kept::kLeft) __builtin_prefetch(&k.ofObject[ahead - 1]);
    }
    const eng::DrawMarks::Kind kind = at->kind();
    if (kind != eng::DrawMarks::kDrawn && kind != eng::DrawMarks::kMoved) continue;  // taken by Reshape
    const Kept::ObjectSlots* found = k.Find(*at);
    if (!found) continue;
    const Kept::ObjectSlots& o = *found;
    const bool look = kind == eng::DrawMarks::kDrawn;
    for (uint32_t i = 0; i < o.meshes; ++i) MarkDirty(k, o.first[Kept::kSlots] + i, look);
    if (o.group >= 0) k.lookDirty[o.group] = 1;
    k.uiDirty = k.uiDirty || o.inner.ui;
    for (uint32_t i = 0; i < o.particles; ++i) {
      const uint32_t at = o.first[Kept::kParticles] + i;
      Kept::ParticleSlot& p = k.particleSlots[at];
      if (!p.listed && p.system->isPlaying()) {
        p.listed = true;
        k.playing.push_back(at);
      }
    }
  }
}

// Renumbers what points into the lists after a change of them: `f(list, i)`
// is where the entry at i of a list is now.
template <class F>
void Renumber(Kept& k, F&& f, const std::array<bool, Kept::kLists>& moves) {
  auto group = [&](int32_t& g) {
    if (g >= 0) g = static_cast<int32_t>(f(Kept::kGroups, static_cast<uint32_t>(g)));
  };
  auto crusher = [&](int32_t& c) {
    if (c >= 0) c = static_cast<int32_t>(f(Kept::kCrushers, static_cast<uint32_t>(c)));
  };
  if (moves[Kept::kGroups] || moves[Kept::kCrushers]) {
    for (Kept::Slot& s : k.slots) {
      group(s.group);
      crusher(s.crusher);
    }
    for (Kept::ObjectSlots& o : k.ofObject) {
      group(o.group);
      group(o.inner.group);
      crusher(o.inner.crusher);
    }
  }
  if (moves[Kept::kParticles])
    for (uint32_t& p : k.playing) p = f(Kept::kParticles, p);
  if (moves[Kept::kSlots])
    for (uint32_t& d : k.dirty) d = f(Kept::kSlots, d);
}

// Applies `op(vector, list)` to each list and to what goes beside it.
template <class Op>
void EachList(Kept& k, Op&& op, bool slots = true) {
  if (slots) {
    op(k.slots, Kept::kSlots);
    op(k.instances, Kept::kSlots);
    op(k.marked, Kept::kSlots);
  }
  op(k.particleSlots, Kept::kParticles);
  op(k.lightSlots, Kept::kLights);
  op(k.groupLooks, Kept::kGroups);
  op(k.squashes, Kept::kGroups);
  op(k.lookDirty, Kept::kGroups);
  op(k.groupDirty, Kept::kGroups);
  op(k.bridgeRange, Kept::kGroups);
  op(k.crusherLooks, Kept::kCrushers);
  op(k.celebrationLooks, Kept::kCelebrations);
  op(k.uiObjects, Kept::kUi);
}

// Drops the parts of the tree at the given places in ofObject (in order).
// Every list keeps their entries as dead ones in place until the next whole
// walk, so that nothing after them is moved or renumbered: a part that goes
// costs its own size, not the lists'.
void DropParts(Kept& k, const std::vector<uint32_t>& at) {
  uint32_t end = 0;  // of the last part dropped
  const size_t mask = k.objectTable.size() - 1;
  for (uint32_t r : at) {
    if (r < end) continue;  // within the last
    end = k.PartEnd(r);
    const Kept::Places a = k.FirstAt(r), b = k.FirstAt(end);
    // The groups that lost cubes lay their bridges out again; the slots die.
    for (uint32_t i = a[Kept::kSlots]; i < b[Kept::kSlots]; ++i) {
      Kept::Slot& s = k.slots[i];
      if (!s.renderer) continue;
      if (s.group >= 0) k.groupDirty[s.group] = 1;
      k.relayout = k.relayout || s.kind >= 0;
      s = {nullptr, nullptr, -1, -1, false};
      ++k.deadSlots;
    }
    for (uint32_t i = a[Kept::kParticles]; i < b[Kept::kParticles]; ++i) {
      Kept::ParticleSlot& p = k.particleSlots[i];
      if (p.listed) std::erase(k.playing, i);
      p.object = nullptr;
      p.system = nullptr;
      p.listed = false;
    }
    for (uint32_t i = a[Kept::kLights]; i < b[Kept::kLights]; ++i) k.lightSlots[i] = {nullptr, nullptr};
    for (uint32_t i = a[Kept::kGroups]; i < b[Kept::kGroups]; ++i) {
      k.groupLooks[i] = {nullptr, nullptr};
      k.groupRange[i] = {};
      k.groupDirty[i] = 1;  // its bridges go
    }
    for (uint32_t i = a[Kept::kCrushers]; i < b[Kept::kCrushers]; ++i) k.crusherLooks[i] = {nullptr, nullptr};
    for (uint32_t i = a[Kept::kCelebrations]; i < b[Kept::kCelebrations]; ++i)
      k.celebrationLooks[i] = {nullptr, nullptr};
    if (b[Kept::kUi] > a[Kept::kUi]) k.uiDirty = true;
    for (uint32_t i = a[Kept::kUi]; i < b[Kept::kUi]; ++i) k.uiObjects[i] = nullptr;
    // The objects: out of the table, kept in ofObject for their places.
    for (uint32_t i = r; i < end; ++i) {
      Kept::ObjectSlots& o = k.ofObject[i];
      if (!o.object) continue;
      for (size_t t = Kept::PlaceOf(o.object, k.objectBits);; t = (t + 1) & mask)
        if (k.objectTable[t] == i + 1) {
          k.objectTable[t] = Kept::kLeft;
          break;
        }
      ++k.left;
      ++k.deadObjects;
      o.object = nullptr;
      o.meshes = o.particles = 0;
      o.group = -1;
    }
  }
}

// Collects the part of the tree at `o`, come or changed, at its place in
// drawing order: after the part of its last drawn elder sibling, or just
// after its parent. Left out when its parent is not drawn.
void AddPart(const eng::Scene& scene, Kept& k, const eng::GameObject& o) {
  if (k.IndexOf(&o) >= 0) return;  // collected already, with a parent that held nothing before
  const eng::GameObject* parent = o.parent();
  int64_t up = -1;
  if (parent && (up = k.IndexOf(parent)) < 0) {
    // Its parent's part held nothing drawn, or is not drawn at all.
    if (parent->activeInHierarchy()) AddPart(scene, k, *parent);
    return;
  }
  const size_t siblings = parent ? parent->childCount() : scene.rootCount();
  auto sibling = [&](size_t i) -> const eng::GameObject* { return parent ? parent->child(i) : scene.root(i); };
  uint32_t r = static_cast<uint32_t>(up + 1);
  size_t mine = siblings == 0 ? 0 : siblings - 1;
  if (siblings > 0 && sibling(mine) == &o) {
    // The last child, as one made or moved in is: at the end of its parent's part.
    r = up >= 0 ? k.PartEnd(static_cast<uint32_t>(up)) : static_cast<uint32_t>(k.ofObject.size());
    mine = 0;
  } else {
    mine = 0;
    while (mine < siblings && sibling(mine) != &o) ++mine;
    if (mine == siblings) return;  // out of the tree
  }
  for (size_t i = mine; i-- > 0;) {
    const int64_t elder = k.IndexOf(sibling(i));
    if (elder >= 0) {
      r = k.PartEnd(static_cast<uint32_t>(elder));
      break;
    }
  }
  const Context ctx = up >= 0 ? k.ofObject[up].inner : Context{};
  const uint32_t depth = up >= 0 ? k.ofObject[up].depth + 1 : 0;
  const Kept::Places at = k.FirstAt(r), old = k.Sizes();
  const uint32_t records = static_cast<uint32_t>(k.ofObject.size());
  Collect(o, k, ctx, depth);
  if (k.ofObject.size() == records) return;  // switched off
  const Kept::Places now = k.Sizes();
  k.regroup = k.regroup || now[Kept::kSlots] != old[Kept::kSlots] || now[Kept::kGroups] != old[Kept::kGroups] ||
              now[Kept::kCrushers] != old[Kept::kCrushers];
  k.relayout = k.relayout || now[Kept::kSlots] != old[Kept::kSlots] || now[Kept::kGroups] != old[Kept::kGroups];
  k.instances.resize(now[Kept::kSlots]);
  k.marked.resize(now[Kept::kSlots], Kept::kUnmarked);
  k.squashes.resize(now[Kept::kGroups], eng::Vec3{1, 1, 1});
  k.lookDirty.resize(now[Kept::kGroups], 1);
  k.groupDirty.resize(now[Kept::kGroups], 1);
  k.bridgeRange.resize(now[Kept::kGroups]);
  if (now[Kept::kUi] > old[Kept::kUi]) k.uiDirty = true;
  // Collected at the ends; turned into place.
  EachList(k, [&](auto& v, int l) { std::rotate(v.begin() + at[l], v.begin() + old[l], v.end()); });
  std::rotate(k.ofObject.begin() + r, k.ofObject.begin() + records, k.ofObject.end());
  const uint32_t added = static_cast<uint32_t>(k.ofObject.size()) - records;
  for (size_t i = r; i < r + added; ++i)
    for (int l = 0; l < Kept::kLists; ++l) k.ofObject[i].first[l] += at[l] - old[l];
  for (int l = 0; l < Kept::kLists; ++l)
    if (now[l] != old[l])
      for (size_t i = r + added; i < k.ofObject.size(); ++i) k.ofObject[i].first[l] += now[l] - old[l];
  std::array<bool, Kept::kLists> moves;
  for (int l = 0; l < Kept::kLists; ++l) moves[l] = now[l] != old[l];
  Renumber(
      k, [&](int l, uint32_t i) { return i >= old[l] ? i - old[l] + at[l] : i >= at[l] ? i + (now[l] - old[l]) : i; },
      moves);
  for (uint32_t i = at[Kept::kSlots]; i < at[Kept::kSlots] + now[Kept::kSlots] - old[Kept::kSlots]; ++i)
    MarkDirty(k, i);
  for (uint32_t i = at[Kept::kParticles]; i < at[Kept::kParticles] + now[Kept::kParticles] - old[Kept::kParticles];
       ++i) {
    Kept::ParticleSlot& p = k.particleSlots[i];
    p.listed = p.system->isPlaying();
    if (p.listed) k.playing.push_back(i);
  }
  k.IndexAdded(r, added);
  // The parts it came into are longer by it.
  for (const eng::GameObject* p = parent; p; p = p->parent())
    if (const int64_t i = k.IndexOf(p); i >= 0) k.ofObject[static_cast<size_t>(i)].size += added;
}

// The tree changed where the marks tell: the parts that went or changed are
// dropped, and those that came or changed are collected again at their
// place. An object whose part is collected again with an elder's is left to
// it; one freed after it was told is never looked at.
void Reshape(const eng::Scene& scene, Kept& k) {
  const eng::DrawMarks& marks = scene.drawMarks();
  const eng::DrawMarks::Entry* log = marks.From(k.place);
  const size_t n = marks.end() - k.place;
  k.told.clear();
  k.gone.clear();
  for (size_t i = 0; i < n; ++i) {
    if (log[i].kind() == eng::DrawMarks::kReshaped) k.told.push_back({log[i].object(), i});
    else if (log[i].kind() == eng::DrawMarks::kGone) k.gone.push_back({log[i].object(), i});
  }
  if (k.told.empty() && k.gone.empty()) return;
  k.drops.clear();
  for (const auto* list : {&k.told, &k.gone})
    for (const Kept::Told& t : *list)
      if (const int64_t r = k.IndexOf(t.object); r >= 0) k.drops.push_back(static_cast<uint32_t>(r));
  std::sort(k.drops.begin(), k.drops.end());
  k.drops.erase(std::unique(k.drops.begin(), k.drops.end()), k.drops.end());
  DropParts(k, k.drops);
  std::sort(k.gone.begin(), k.gone.end());
  k.reborn.clear();
  for (const Kept::Told& t : k.told) {
    auto g = std::upper_bound(k.gone.begin(), k.gone.end(), Kept::Told{t.object, ~size_t{0}});
    if (g != k.gone.begin() && (g - 1)->object == t.object && (g - 1)->at > t.at) continue;  // freed since
    k.reborn.push_back(t.object);
  }
  std::sort(k.reborn.begin(), k.reborn.end());
  k.reborn.erase(std::unique(k.reborn.begin(), k.reborn.end()), k.reborn.end());
  for (const eng::GameObject* o : k.reborn) {
    bool underAnother = false;
    for (const eng::GameObject* p = o->parent(); p && !underAnother; p = p->parent())
      underAnother = std::binary_search(k.reborn.begin(), k.reborn.end(), p);
    if (!underAnother) AddPart(scene, k, *o);
  }
  // A dead slot may stay in its group's list: it is drawn as nothing.
  if (k.regroup) IndexGroups(k);
  k.regroup = false;
}

// One mesh as the scene holds it now: the list it goes in (-1: none) and its instance.
void ReadSlot(Kept& k, Kept::Slot& slot, int8_t& kind, Instance& out) {
  const eng::MeshRenderer* mr = slot.renderer;
  if (!mr || !mr->visible()) {  // dead or hidden
    kind = -1;
    return;
  }
  MeshKind mesh = k.Mesh(mr->mesh());
  eng::Vec3 at, scale;
  eng::Quat turn;
  slot.object->WorldTransform(at, turn, scale);
  if (slot.group >= 0) {
    const eng::Vec3& q = k.squashes[slot.group];
    scale = {scale.x * q.x, scale.y * q.y, scale.z * q.z};
  }
  if (slot.border && mesh == MeshKind::Wall) {
    // The ring around the board: lower than any piece, so that a piece in
    // the last row stands beside it.
    out = MakeInstance(at, turn, scale, mr->material(), DecalKind::None);
    const eng::Color& b = SceneDrawList::kBorderColor;
    out.color[0] = b.r, out.color[1] = b.g, out.color[2] = b.b;
    kind = static_cast<int8_t>(MeshKind::Border);
    return;
  }
  if (slot.group >= 0 && mesh == MeshKind::Cube)
    scale = {scale.x * SceneDrawList::kGroupInset, scale.y, scale.z * SceneDrawList::kGroupInset};
  out = MakeInstance(at, turn, scale, mr->material(), k.Decal(mr->material().decal));
  kind = static_cast<int8_t>(mesh);
}

bool SameInstance(const Instance& a, const Instance& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Where a mesh is: its position, rotation and scale, the first of its instance.
constexpr size_t kPlaceBytes = offsetof(Instance, color);
static_assert(kPlaceBytes == 10 * sizeof(float));

// A drawn mesh whose look is as last read, where it is now: ReadSlot's
// transform without its renderer, into the place of `out` (the rest is left).
void ReadPlace(const Kept& k, const Kept::Slot& slot, Instance& out) {
  eng::Vec3 at, scale;
  eng::Quat turn;
  slot.object->WorldTransform(at, turn, scale);
  if (slot.group >= 0) {
    const eng::Vec3& q = k.squashes[slot.group];
    scale = {scale.x * q.x, scale.y * q.y, scale.z * q.z};
    if (slot.kind == static_cast<int8_t>(MeshKind::Cube))
      scale = {scale.x * SceneDrawList::kGroupInset, scale.y, scale.z * SceneDrawList::kGroupInset};
  }
  out.position[0] = at.x, out.position[1] = at.y, out.position[2] = at.z;
  out.rotation[0] = turn.x, out.rotation[1] = turn.y, out.rotation[2] = turn.z, out.rotation[3] = turn.w;
  out.scale[0] = scale.x, out.scale[1] = scale.y, out.scale[2] = scale.z;
}

// A group reads as one piece: each pair of its cubes side by side is bridged
// over the gap between them, in the cubes' own colour and at their height, so
// that the seam shows only where cubes of two groups touch.
void BridgesOf(Kept& k, size_t group, std::vector<Instance>& out) {
  out.clear();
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
    out.push_back(b);
  };
  // A group moves as one, so its cubes keep whole cells apart from its first:
  // sorted by those cells, a neighbour on x is the next one, and on z is found
  // by a search.
  auto& cells = k.cellScratch;
  cells.clear();
  const Kept::Range& r = k.groupRange[group];
  const Instance* first = nullptr;
  for (uint32_t i = r.first; i < r.first + r.count; ++i) {
    const Kept::Slot& s = k.slots[k.groupSlots[i]];
    if (s.kind != static_cast<int8_t>(MeshKind::Cube)) continue;
    const Instance& c = k.instances[k.groupSlots[i]];
    if (!first) first = &c;
    cells.push_back({Cell(c.position[2] - first->position[2]), Cell(c.position[0] - first->position[0]), k.groupSlots[i]});
  }
  std::sort(cells.begin(), cells.end());
  for (size_t i = 0; i < cells.size(); ++i) {
    const Kept::CellOf& c = cells[i];
    const Instance& at = k.instances[c.index];
    if (i + 1 < cells.size() && cells[i + 1].z == c.z && cells[i + 1].x == c.x + 1)
      bridge(at, k.instances[cells[i + 1].index], true);
    auto up = std::lower_bound(cells.begin() + static_cast<std::ptrdiff_t>(i), cells.end(),
                               Kept::CellOf{c.z + 1, c.x, 0});
    if (up != cells.end() && up->z == c.z + 1 && up->x == c.x) bridge(at, k.instances[up->index], false);
  }
}

// Lays every kind's list out again from the slots as last read.
void LayOut(Kept& k) {
  DrawList& out = k.out();
  for (int m = 0; m < kMeshKinds; ++m) {
    std::swap(out.meshes[m], k.before[m]);  // to tell which kinds came out the same
    out.meshes[m].clear();
    k.slotAt[m].clear();
  }
  for (uint32_t i = 0; i < k.slots.size(); ++i) {
    Kept::Slot& s = k.slots[i];
    if (s.kind < 0) continue;
    s.at = static_cast<uint32_t>(out.meshes[s.kind].size());
    out.meshes[s.kind].push_back(k.instances[i]);
    k.slotAt[s.kind].push_back(i);
  }
  // The bridges of a group whose cubes are as they were are taken as they were.
  std::swap(k.bridges, k.bridgesBefore);
  k.bridges.clear();
  for (size_t g = 0; g < k.groupLooks.size(); ++g) {
    const uint32_t at = static_cast<uint32_t>(k.bridges.size());
    if (k.groupDirty[g]) {
      BridgesOf(k, g, k.bridgeScratch);
      k.bridges.insert(k.bridges.end(), k.bridgeScratch.begin(), k.bridgeScratch.end());
    } else {
      const Kept::Range r = k.bridgeRange[g];
      k.bridges.insert(k.bridges.end(), k.bridgesBefore.begin() + r.first, k.bridgesBefore.begin() + r.first + r.count);
    }
    k.bridgeRange[g] = {at, static_cast<uint32_t>(k.bridges.size()) - at};
  }
  std::vector<Instance>& cubes = out.meshes[static_cast<int>(MeshKind::Cube)];
  cubes.insert(cubes.end(), k.bridges.begin(), k.bridges.end());
  for (int m = 0; m < kMeshKinds; ++m) {
    // A kind is sent again only when its own instances differ from the last
    // read's or the last read had additions (this frame's come later).
    const std::vector<Instance>& was = k.before[m];
    const size_t wasOwn = std::min(was.size(), k.added[m]);
    k.added[m] = out.meshes[m].size();
    k.changed[m] = k.changed[m] || !k.keeps || wasOwn != k.added[m] || was.size() != wasOwn ||
                   (wasOwn > 0 && std::memcmp(was.data(), out.meshes[m].data(), wasOwn * sizeof(Instance)) != 0);
    k.cellsKnown[m] = false;
  }
  std::fill(k.groupDirty.begin(), k.groupDirty.end(), 0);
  k.glowed.clear();
}

// Reads again what the marks and the looks name; true when the lists must be
// laid out anew, as they must after a change of the tree (`relay`).
bool ReadDirty(Kept& k, bool relay) {
  DrawList& out = k.out();
  // When much moved (the opening drop), the slots go in drawing order, so
  // that the slots, the instances and the lists are read straight through.
  if (k.dirty.size() > k.slots.size() / 8) {
    k.dirty.clear();
    for (uint32_t i = 0; i < k.slots.size(); ++i)
      if (k.marked[i] != Kept::kUnmarked) k.dirty.push_back(i);
  }
  const size_t count = k.dirty.size();
  for (size_t d = 0; d < count; ++d) {
    if (d + kAhead < count) {
      const uint32_t ahead = k.dirty[d + kAhead];
      Prefetch(k.slots[ahead], k.marked[ahead] == Kept::kLook);
    }
    const uint32_t i = k.dirty[d];
    Kept::Slot& s = k.slots[i];
    int8_t kind = s.kind;
    Instance now;
    if (k.marked[i] == Kept::kLook) {
      ReadSlot(k, s, kind, now);
    } else {
      // Only moved, as most are in a drop: its place alone is compared and
      // written, the rest of its instance left untouched.
      if (kind < 0) continue;  // hidden or dead, and still so
      ReadPlace(k, s, now);
      Instance& was = k.instances[i];
      if (std::memcmp(&now, &was, kPlaceBytes) == 0) continue;
      std::memcpy(&was, &now, kPlaceBytes);
      if (!relay) {
        std::memcpy(&out.meshes[kind][s.at], &now, kPlaceBytes);
        if (k.cellsKnown[kind]) k.cellAt[kind][s.at] = CellKey(now);
        k.changed[kind] = true;
      }
      if (s.group >= 0 && kind == static_cast<int8_t>(MeshKind::Cube)) k.groupDirty[s.group] = 1;
      continue;
    }
    if (kind != s.kind) {
      if (s.group >= 0) k.groupDirty[s.group] = 1;
      s.kind = kind;
      if (kind >= 0) k.instances[i] = now;
      relay = true;
      continue;
    }
    if (kind < 0 || SameInstance(now, k.instances[i])) continue;
    k.instances[i] = now;
    if (!relay) {
      out.meshes[kind][s.at] = now;
      if (k.cellsKnown[kind]) k.cellAt[kind][s.at] = CellKey(now);
      k.changed[kind] = true;
    }
    if (s.group >= 0 && kind == static_cast<int8_t>(MeshKind::Cube)) k.groupDirty[s.group] = 1;
  }
  if (relay) return true;
  // The bridges of the groups whose cubes moved.
  std::vector<Instance>& cubes = out.meshes[static_cast<int>(MeshKind::Cube)];
  const size_t bridgesAt = k.slotAt[static_cast<int>(MeshKind::Cube)].size();
  for (size_t g = 0; g < k.groupDirty.size(); ++g) {
    if (!k.groupDirty[g]) continue;
    k.groupDirty[g] = 0;
    BridgesOf(k, g, k.bridgeScratch);
    const Kept::Range& r = k.bridgeRange[g];
    if (k.bridgeScratch.size() != r.count) {
      k.groupDirty[g] = 1;  // laid out with the rest
      return true;
    }
    if (r.count == 0 ||
        std::memcmp(&k.bridges[r.first], k.bridgeScratch.data(), r.count * sizeof(Instance)) == 0)
      continue;
    std::copy(k.bridgeScratch.begin(), k.bridgeScratch.end(), k.bridges.begin() + r.first);
    std::copy(k.bridgeScratch.begin(), k.bridgeScratch.end(), cubes.begin() + static_cast<std::ptrdiff_t>(bridgesAt + r.first));
    for (size_t i = 0; k.cellsKnown[static_cast<int>(MeshKind::Cube)] && i < r.count; ++i)
      k.cellAt[static_cast<int>(MeshKind::Cube)][bridgesAt + r.first + i] = CellKey(k.bridgeScratch[i]);
    k.changed[static_cast<int>(MeshKind::Cube)] = true;
  }
  return false;
}

void Glow(Instance& i, float r, float g, float b) {
  i.emission[0] += r, i.emission[1] += g, i.emission[2] += b;
}

// Takes off the glows of the last read.
void Unglow(Kept& k) {
  DrawList& out = k.out();
  for (const Kept::Glowed& g : k.glowed) {
    const std::vector<uint32_t>& own = k.slotAt[g.kind];
    out.meshes[g.kind][g.at] = g.at < own.size() ? k.instances[own[g.at]] : k.bridges[g.at - own.size()];
    k.changed[g.kind] = true;
  }
  k.glowed.clear();
}

// The flash over a cell, if any: the first that lights it, as a flash list
// read in order finds it. Cells go into a small table by their low bits; two
// cells that share a place there are looked for in the list.
struct FlashCells {
  static constexpr int kSide = 64;
  std::array<int16_t, kSide * kSide> at;  // -1: none; -2: more than one cell
  FlashCells() { at.fill(-1); }
  static size_t Place(uint32_t key) { return ((key >> 16) % kSide) * kSide + (key & 0xFFFF) % kSide; }
};

const Kept::Flash* FlashOver(const Kept& w, const FlashCells& t, uint32_t cell) {
  int16_t f = t.at[FlashCells::Place(cell)];
  if (f == -1) return nullptr;
  if (f >= 0) return CellKey(w.flashes[f].x, w.flashes[f].z) == cell ? &w.flashes[f] : nullptr;
  for (const Kept::Flash& each : w.flashes)
    if (each.strength > 0 && CellKey(each.x, each.z) == cell) return &each;
  return nullptr;
}

void AddFlashes(Kept& w) {
  if (w.flashes.empty()) return;
  static thread_local FlashCells table;
  for (size_t f = 0; f < w.flashes.size(); ++f) {
    const Kept::Flash& each = w.flashes[f];
    if (each.strength <= 0) continue;
    const uint32_t key = CellKey(each.x, each.z);
    int16_t& at = table.at[FlashCells::Place(key)];
    if (at == -1) at = static_cast<int16_t>(f);
    else if (at >= 0 && CellKey(w.flashes[at].x, w.flashes[at].z) != key) at = -2;
  }
  for (MeshKind k : {MeshKind::Cube, MeshKind::Wall, MeshKind::MoveWall, MeshKind::Chevron, MeshKind::Bomb,
                     MeshKind::Sphere, MeshKind::Border}) {
    std::vector<Instance>& list = w.out().meshes[static_cast<int>(k)];
    std::vector<uint32_t>& cells = w.cellAt[static_cast<int>(k)];
    if (!w.cellsKnown[static_cast<int>(k)]) {
      cells.resize(w.added[static_cast<int>(k)]);
      for (size_t at = 0; at < cells.size(); ++at) cells[at] = CellKey(list[at]);
      w.cellsKnown[static_cast<int>(k)] = true;
    }
    for (size_t at = 0; at < w.added[static_cast<int>(k)]; ++at) {
      const Kept::Flash* f = FlashOver(w, table, cells[at]);
      if (!f) continue;
      Instance& i = list[at];
      float s = 0.6f * f->strength;
      Glow(i, s, s, s * 0.9f);
      w.glowed.push_back({static_cast<uint8_t>(k), static_cast<uint32_t>(at)});
      w.changed[static_cast<int>(k)] = true;
    }
  }
  for (const Kept::Flash& each : w.flashes) table.at[FlashCells::Place(CellKey(each.x, each.z))] = -1;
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

// The bursts playing now, in drawing order; those done leave the list.
void FindBursts(Kept& k) {
  std::erase_if(k.playing, [&](uint32_t i) {
    Kept::ParticleSlot& p = k.particleSlots[i];
    if (p.system->isPlaying()) return false;
    p.listed = false;
    return true;
  });
  std::sort(k.playing.begin(), k.playing.end());
  for (uint32_t i : k.playing) {
    const Kept::ParticleSlot& p = k.particleSlots[i];
    k.bursts.push_back({p.system, p.object->position(), i});
  }
  k.out().particlesPlaying = static_cast<int>(k.bursts.size());
  if (k.bursts.empty()) return;
  bool anyCrushing = false;
  for (size_t c = 0; c < k.crusherLooks.size(); ++c) {
    k.crushing[c] = k.crusherLooks[c].look && k.crusherLooks[c].look->Read().active;
    anyCrushing = anyCrushing || k.crushing[c];
  }
  // The walls' slots are far out of the caches: looked at only while one runs.
  if (!anyCrushing) return;
  for (uint32_t i : k.crusherSlots) {
    const Kept::Slot& s = k.slots[i];
    if (s.kind == static_cast<int8_t>(MeshKind::MoveWall) && k.crushing[s.crusher])  // a dead slot is neither
      k.movingWalls.push_back({k.instances[i].position[0], k.instances[i].position[1], k.instances[i].position[2]});
  }
}

void MakeSparks(const eng::ParticleSystem& ps, std::vector<Kept::Spark>& out) {
  out.clear();
  for (int i = 0; i < ps.count; ++i) {
    uint32_t st = ps.seed() * 2654435761U + static_cast<uint32_t>(i) * 40503U;
    float azimuth = Unit(st) * 2 * std::numbers::pi_v<float>;
    float up = 0.25f + 0.75f * Unit(st);
    float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    float speed = 0.45f + 0.55f * Unit(st);
    float size = 0.6f + 0.8f * Unit(st);
    // The seed gives its spin as it always did: the axis, then the angle.
    const float ax = Unit(st) - 0.5f;
    const float az = Unit(st) - 0.5f;
    const float angle = 360 * Unit(st);
    const float h = angle * kDeg2Rad * 0.5f;
    out.push_back({{flat * std::cos(azimuth), up, flat * std::sin(azimuth)},
                   speed,
                   size,
                   eng::Vec3{ax, 1, az}.Normalized(),
                   std::sin(h),
                   std::cos(h)});
  }
}

// The pieces of a burst at its current time, as cubes.
void PlaceSparks(const eng::ParticleSystem& ps, const std::vector<Kept::Spark>& sparks, const eng::Vec3& origin,
                 std::vector<Instance>& out) {
  float life = ps.duration > 0 ? ps.duration : 0.5f;
  float t = std::min(ps.time(), life);
  float fade = 1 - t / life;
  eng::Material m;
  m.color = ps.color;
  m.emission = {ps.color.r * 0.45f, ps.color.g * 0.45f, ps.color.b * 0.45f, 1};
  // 720 degrees a second: half of it, in radians.
  const float turn = 720 * t * kDeg2Rad * 0.5f;
  const float sinT = std::sin(turn), cosT = std::cos(turn);
  const eng::Vec3 fall = origin + eng::Vec3{0, -4.0f * t * t, 0};
  const float reach = ps.speed * t, shrink = ps.size * fade;
  for (const Kept::Spark& s : sparks) {
    const float size = shrink * s.size;
    if (size <= 0) continue;
    const eng::Vec3 p = fall + s.dir * (reach * s.speed);
    const float sn = s.sin0 * cosT + s.cos0 * sinT, cs = s.cos0 * cosT - s.sin0 * sinT;
    const eng::Quat spin{s.axis.x * sn, s.axis.y * sn, s.axis.z * sn, cs};
    out.push_back(MakeInstance(p, spin, {size, size, size}, m, DecalKind::None));
  }
}

// The effects that go with each burst: the blast's flash and ring, the crush
// under a moving wall, the pop of a cube's death. All from the burst's own time.
void AddBursts(Kept& w) {
  auto& meshes = w.extra;
  for (const Kept::Burst& b : w.bursts) {
    const eng::ParticleSystem& ps = *b.ps;
    Kept::ParticleSlot& slot = w.particleSlots[b.slot];
    const uint64_t of = uint64_t{ps.seed()} << 32 | static_cast<uint32_t>(ps.count);
    if (slot.sparksOf != of) {
      MakeSparks(ps, slot.sparks);
      slot.sparksOf = of;
    }
    PlaceSparks(ps, slot.sparks, b.origin, meshes[static_cast<int>(MeshKind::Cube)]);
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
  for (const Kept::LookAt& c : w.celebrationLooks) w.celebrating = w.celebrating || (c.look && c.look->Read().active);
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
    w.extra[static_cast<int>(MeshKind::Quad)].push_back(MakeInstance(
        {mid.x + r * std::cos(azimuth), 1.6f + 1.2f * phase, mid.z + r * std::sin(azimuth)}, spin, {size, size, size},
        m, DecalKind::None));
  }
  const int tile = static_cast<int>(MeshKind::Tile);
  std::vector<Instance>& tiles = out.meshes[tile];
  for (size_t at = 0; at < w.added[tile]; ++at) {
    Instance& i = tiles[at];
    float d = std::hypot(i.position[0] - mid.x, i.position[2] - mid.z);
    float wave = std::max(0.0f, std::sin(d * 1.3f - time * 9.0f));
    Glow(i, 0.30f * wave, 0.24f * wave, 0.08f * wave);
    w.glowed.push_back({static_cast<uint8_t>(tile), static_cast<uint32_t>(at)});
    w.changed[tile] = true;
  }
}

// This frame's additions go after each list's own instances; a kind whose
// additions are as they were is left as it is.
void PlaceExtras(Kept& k) {
  DrawList& out = k.out();
  for (int m = 0; m < kMeshKinds; ++m) {
    std::vector<Instance>& list = out.meshes[m];
    std::vector<Instance>& add = k.extra[m];
    const size_t at = k.added[m];
    bool same = list.size() - at == add.size() &&
                (add.empty() || std::memcmp(list.data() + at, add.data(), add.size() * sizeof(Instance)) == 0);
    if (!same) {
      list.resize(at);
      list.insert(list.end(), add.begin(), add.end());
      k.changed[m] = true;
    }
    add.clear();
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

// Reads the scene into k.out(): all of it on the first read, on a new tree or
// when the marks lost track; else only what the marks and the looks name.
void Fill(const eng::Scene& scene, Kept& k) {
  DrawList& out = k.out();
  out.width = scene.screenWidth();
  out.height = scene.screenHeight();
  out.camera = {};
  if (const eng::Camera* cam = eng::Camera::Main(scene)) {
    const eng::GameObject* o = cam->gameObject();
    out.camera = {true, o->position(), o->rotation(), cam->fieldOfView, cam->nearClip, cam->farClip};
  }
  k.flashes.clear();
  k.bursts.clear();
  k.movingWalls.clear();
  k.celebrating = false;
  k.uiUsed = 0;
  k.changed.fill(false);
  k.dirty.clear();

  // A change of the tree that the marks told is read where it happened;
  // any other, a new scene or marks that lost track, is read whole.
  const eng::DrawMarks& marks = scene.drawMarks();
  const bool same = k.scene == &scene && k.sceneId == marks.id();
  const bool holds = same && k.any && k.keeps && marks.Holds(k.place);
  const bool reshaped = k.structure != scene.structureVersion();
  const bool told = holds && scene.structureVersion() - k.structure == marks.told() - k.toldCount;
  // Once many slots are dead, a whole walk sets the lists straight.
  const bool tree = !same || (reshaped && (!told || k.deadSlots > k.slots.size() / 4 ||
                                           k.deadObjects > k.ofObject.size() / 4));
  if (tree) CollectAll(scene, k);
  k.structure = scene.structureVersion();
  k.toldCount = marks.told();
  const bool whole = tree || !holds;
  bool relay = false;
  if (whole) {
    for (uint32_t i = 0; i < k.slots.size(); ++i) MarkDirty(k, i);
    std::fill(k.groupDirty.begin(), k.groupDirty.end(), 1);
    k.playing.clear();
    for (uint32_t i = 0; i < k.particleSlots.size(); ++i) {
      Kept::ParticleSlot& p = k.particleSlots[i];
      p.listed = p.system && p.system->isPlaying();
      if (p.listed) k.playing.push_back(i);
    }
  } else {
    Unglow(k);
    if (reshaped) {
      // Only a change that took or gave drawn meshes lays the lists out again:
      // a burst or a sound that came, or a hidden piece that went, leaves
      // every instance where it was.
      k.relayout = false;
      Reshape(scene, k);
      relay = k.relayout;
    }
    TakeMarks(scene, k);
  }
  // The looks of the groups: asked again after a change of a drawn field (a
  // slide began), of a group that moved, or of one not at rest when last
  // asked; a group whose scale changed is read again whole.
  const uint64_t drawn = eng::DrawnVersion();
  const bool fields = whole || drawn != k.drawn;

  k.drawn = drawn;
  k.crushing.resize(k.crusherLooks.size());
  for (size_t g = 0; g < k.groupLooks.size(); ++g) {
    if (!k.groupLooks[g].look) continue;  // gone
    const bool resting = k.squashes[g] == eng::Vec3{1, 1, 1};
    if (!fields && !k.lookDirty[g] && resting) continue;
    k.lookDirty[g] = 0;
    eng::Vec3 squash;
    ReadGroup(k.groupLooks[g], k, squash);
    if (squash == k.squashes[g]) continue;
    k.squashes[g] = squash;
    const Kept::Range& r = k.groupRange[g];
    for (uint32_t i = r.first; i < r.first + r.count; ++i) MarkDirty(k, k.groupSlots[i]);
  }
  if (whole) {
    k.instances.resize(k.slots.size());
    for (size_t i = 0; i < k.slots.size(); ++i) {
      if (i + kAhead < k.slots.size()) Prefetch(k.slots[i + kAhead], true);
      ReadSlot(k, k.slots[i], k.slots[i].kind, k.instances[i]);
    }
    LayOut(k);
  } else if (ReadDirty(k, relay)) {
    LayOut(k);
  }
  std::fill(k.marked.begin(), k.marked.end(), Kept::kUnmarked);
  AddFlashes(k);
  FindBursts(k);
  AddBursts(k);
  AddCelebration(scene, k);
  PlaceExtras(k);
  out.lights.clear();
  for (const Kept::LightSlot& l : k.lightSlots)
    if (l.object)
      out.lights.push_back(
          {(l.object->rotation() * eng::Vec3{0, 0, 1}).Normalized(), l.light->color, l.light->intensity});
  // The interface is laid out again only when a drawn field of it, the tree,
  // the screen or the place of one of its objects changed; the layout leaves
  // its objects' places read, so that their next move is marked.
  k.uiChanged = false;
  const uint64_t uiDrawn = eng::InterfaceDrawnVersion();
  const bool uiFields = whole || uiDrawn != k.uiDrawn;
  k.uiDrawn = uiDrawn;
  if (uiFields || k.uiDirty || out.width != k.uiWidth || out.height != k.uiHeight) {
    std::swap(out.ui, k.lastUi);  // filled again over the list of two reads ago
    AddInterface(scene, k);
    k.uiChanged = out.ui != k.lastUi;
    for (const eng::GameObject* o : k.uiObjects)
      if (o) o->position();
    k.uiWidth = out.width;
    k.uiHeight = out.height;
    k.uiDirty = false;
  }
  if (k.keeps) {
    scene.drawMarks().ReadAll();
    k.place = scene.drawMarks().end();
  }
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
  std::vector<Kept::Spark> sparks;
  MakeSparks(ps, sparks);
  PlaceSparks(ps, sparks, origin, out);
}

SceneDrawList::SceneDrawList() : kept_(std::make_unique<Kept>()) {
  static std::atomic<uint64_t> serials{0};
  kept_->serial = ++serials;
}
SceneDrawList::~SceneDrawList() = default;

const DrawList& SceneDrawList::list() const { return kept_->list; }

bool SceneDrawList::Read(const eng::Scene& scene) {
  Kept& k = *kept_;
  const int lastWidth = k.list.width, lastHeight = k.list.height;
  Fill(scene, k);
  DrawList& now = k.list;
  now.source = k.serial;
  bool changed = !k.any;
  for (int m = 0; m < kMeshKinds; ++m) {
    if (k.changed[m]) ++now.versions[m];
    changed = changed || k.changed[m];
  }
  changed = changed || now.width != lastWidth || now.height != lastHeight || !SameCamera(now.camera, k.lastCamera) ||
            now.lights.size() != k.lastLights.size() || k.uiChanged;
  for (size_t i = 0; !changed && i < now.lights.size(); ++i) changed = !SameLight(now.lights[i], k.lastLights[i]);
  k.lastCamera = now.camera;
  k.lastLights = now.lights;
  k.any = true;
  return changed;
}

void SceneDrawList::Build(const eng::Scene& scene, DrawList& out) {
  // The kinds learnt by name number hold for every scene, so one set serves
  // every picture of a thread. A picture reads the whole scene and leaves its
  // marks to the game's own reader.
  static thread_local Kept k;
  k.list = std::move(out);
  k.keeps = false;
  k.scene = nullptr;  // a scene may come again at the address of one gone
  Fill(scene, k);
  out = std::move(k.list);
  out.source = 0;
  out.versions = {};
}

}  // namespace arrowcubes::platform
