// Trigger volumes, contacts and ray casts.
//
// Every collider is an axis-aligned box and a trigger. Only colliders that are
// enabled, on objects active in the hierarchy, take part in contacts and ray
// casts. Boxes at rest sit in a uniform hash grid; a frame tests only the
// colliders that moved, appeared or were switched on, so the hundreds of walls
// and pieces at rest cost nothing. A box that moves leaves the grid until it
// has stood still for a frame: the moving ones are swept along x against each
// other and looked up in the grid only where it holds something, so a board
// of falling pieces changes no grid cell until the pieces land.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class GameObject;
class Scene;

namespace layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kUI = 5;
constexpr uint32_t kAll = ~0u;
// Layer index of a name ("Default", "Ignore Raycast", "UI"), -1 if unknown.
int NameToLayer(std::string_view name);
constexpr uint32_t Mask(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
}  // namespace layers

// An axis-aligned box around the object's world position (the object's rotation
// is ignored; its scale multiplies the size). Every box is a trigger.
// `center` and `size` are read when the object moves; after changing them on a
// collider at rest, call scene()->physics().MarkMoved(gameObject()).
class BoxCollider : public ComponentT<BoxCollider> {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};

  Vec3 worldCenter() const;
  Vec3 worldSize() const;
  // Both, with the object's world transform read once (the physics' own).
  void WorldCenterAndSize(Vec3& center, Vec3& size) const;

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  uint32_t slot_ = UINT32_MAX;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

struct RaycastHit {
  GameObject* object = nullptr;
  BoxCollider* collider = nullptr;
  float distance = 0;
  Vec3 point;
};

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Called by BoxCollider as it wakes, is switched on or off, and goes.
  void Register(BoxCollider* c);
  void Unregister(BoxCollider* c);
  void ColliderChanged(BoxCollider* c);
  // Called by the scene for every object whose world transform changed: in
  // the header, as a falling board calls it twice a piece in every frame.
  void MarkMoved(GameObject* obj) {
    if (obj->firstColliderSlot_ == UINT32_MAX) return;  // most objects have no box
    MarkDirty(obj->firstColliderSlot_);
    for (uint32_t slot : obj->moreColliderSlots_) MarkDirty(slot);
  }

  // The contact phase of a frame: overlaps that began since the last step are
  // reported once, to OnTriggerEnter of the enabled components of both objects.
  void Step();

  // While `heard` returns false, every handler in the scene ignores the
  // contacts it is told of: they are then not handed out at all. Their pairs
  // are kept as ever, so an overlap that began meanwhile is not new later.
  // Null (the default): always heard.
  void SetContactsHeard(bool (*heard)()) { heard_ = heard; }

  // The nearest box on the ray within maxDistance whose object's layer is in
  // layerMask. A box that holds the ray's origin is not hit. Objects destroyed
  // in this frame stay hittable until the frame ends, as they stay in view.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask = layers::kAll);

  // What the last Step did, for tests and benchmarks.
  struct StepStats {
    size_t moved = 0;     // colliders looked at again
    size_t boxTests = 0;  // box-against-box tests
    size_t enters = 0;    // overlaps that began
  };
  const StepStats& lastStep() const { return stats_; }
  size_t colliderCount() const { return live_; }
  // Changes whenever a box moves, appears, goes, or is switched on or off (not
  // when an object's layer changes).
  uint64_t version() const { return version_; }
  size_t contactPairCount() const;

 private:
  struct Box {
    Vec3 min, max;
  };
  struct CellRange {
    int lo[3]{0, 0, 0}, hi[3]{-1, -1, -1};
    bool empty() const { return hi[0] < lo[0]; }
    bool Holds(int x, int y, int z) const {
      return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2];
    }
    bool operator==(const CellRange&) const = default;
    CellRange Within(const CellRange& o) const {
      CellRange r;
      for (int i = 0; i < 3; ++i) {
        r.lo[i] = lo[i] > o.lo[i] ? lo[i] : o.lo[i];
        r.hi[i] = hi[i] < o.hi[i] ? hi[i] : o.hi[i];
      }
      if (r.hi[0] < r.lo[0] || r.hi[1] < r.lo[1] || r.hi[2] < r.lo[2]) return CellRange{};
      return r;
    }
    void Include(const CellRange& o) {
      if (empty()) {
        *this = o;
        return;
      }
      for (int i = 0; i < 3; ++i) {
        if (o.lo[i] < lo[i]) lo[i] = o.lo[i];
        if (o.hi[i] > hi[i]) hi[i] = o.hi[i];
      }
    }
    // Calls f(x, y, z) for every grid cell of the range.
    template <class F>
    void ForEach(F&& f) const {
      for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
          for (int z = lo[2]; z <= hi[2]; ++z) f(x, y, z);
    }
  };
  // Where a box that takes part is kept.
  enum class Place : uint8_t {
    kOut,       // takes no part
    kCells,     // at rest, in the grid's cells
    kOversize,  // too big for the grid; tested against everyone
    kMoving,    // moved in this frame or the last: in the list of moving boxes
  };
  struct Entry {
    BoxCollider* collider = nullptr;  // null: a free slot
    GameObject* object = nullptr;
    Ref<BoxCollider> alive;
    uint64_t order = 0;  // registration order, for a stable delivery order
    CellRange cells;     // the cells that hold it while kCells
    std::vector<uint32_t> partners;  // slots of the colliders it overlaps
  };
  // What a neighbour test reads, by slot, apart from the rest: the tests walk
  // thousands of neighbours a frame and touch nothing else of them.
  struct Hot {
    Box box;
    uint32_t stamp = 0;
    Place place = Place::kOut;
    bool listed = false;  // in moving_, perhaps still to be dropped from it
    bool gridDirty = false;
    bool contactDirty = false;
    uint8_t still = 0;  // steps a moving box has stood still
    bool placed = false;  // has taken part since it came: moving now is moving
  };
  // What a moving box last found in the grid's cells it reaches: while it
  // reaches the same cells and no box came into or left the grid, those cells
  // hold the same boxes, and a flying piece that stays over a wall for frames
  // tests that wall again without looking anything up.
  struct StillSeen {
    static constexpr uint8_t kRoom = 4;
    // While its low corner stays in [lowFrom, lowTo) and its high corner in
    // (highFrom, highTo], a box reaches the same cells: no need to work them out.
    Vec3 lowFrom, lowTo, highFrom, highTo;
    uint64_t gridVersion = UINT64_MAX;  // never a version: nothing kept
    uint8_t count = 0;
    uint32_t boxes[kRoom];
  };
  struct Contact {
    uint64_t orderA, orderB;
    uint32_t a, b;  // slots; the orders tell whether they still hold the same boxes
  };

  void MarkDirty(uint32_t slot) {
    Hot& e = hot_[slot];
    ++version_;
    e.still = 0;
    if (e.place != Place::kOut) e.placed = true;
    if (!e.gridDirty) {
      e.gridDirty = true;
      gridDirty_.push_back(slot);
    }
    if (!e.contactDirty) {
      e.contactDirty = true;
      contactDirty_.push_back(slot);
    }
  }
  // Brings the boxes up to date with the colliders that changed.
  void Sync();
  void SyncEntry(uint32_t slot);
  // Takes the box out of contacts and ray casts (told in the log when its
  // world box is not a finite number).
  void LeaveOut(uint32_t slot, bool notFinite);
  // Takes the box out of wherever it is kept, and puts it in `to`.
  void PutIn(uint32_t slot, Place to);
  void RemoveFromCell(uint32_t slot, int x, int y, int z);
  // Moving boxes that stood still for a few steps go back into the grid.
  void Settle();
  // Sorts moving_ by the boxes' low x, then low z, dropping those that
  // stopped moving.
  void SortMoving();
  void DropPairs(uint32_t slot);
  bool HasPair(uint32_t a, uint32_t b) const;
  bool Participates(const Entry& e) const;
  CellRange CellsOf(const Box& b) const;
  // Forgets the pairs of a moved box that no longer overlap.
  void RecheckPairs(uint32_t slot);
  // Finds the new overlaps of a moved box among the boxes at rest (those in
  // gridCells) and the oversize ones (an oversize box: among all); nearGrid:
  // as NearGrid tells of its box.
  void FindStill(uint32_t slot, const CellRange& gridCells, bool nearGrid, std::vector<Contact>& out);
  // A box that does not reach the bounds of the grid meets nothing in it: a
  // piece still high in its fall (told by y first) is done here.
  bool NearGrid(const Box& box) const {
    return haveBounds_ && box.min.y <= bounds_.max.y && bounds_.min.y <= box.max.y && box.min.x <= bounds_.max.x &&
           bounds_.min.x <= box.max.x && box.min.z <= bounds_.max.z && bounds_.min.z <= box.max.z;
  }
  // Finds the new overlaps among the moving boxes.
  void SweepMoving(std::vector<Contact>& out);
  void AddPair(uint32_t a, uint32_t b, std::vector<Contact>& out);
  void Deliver(const std::vector<Contact>& contacts);
  bool Present(uint32_t slot, uint64_t order) const;
  void TightenBounds();
  void RecomputeBounds();
  std::optional<RaycastHit> CastUncached(const Ray& ray, float maxDistance, uint32_t layerMask);
  // Tests one box against the ray, keeping the nearest hit so far, and notes
  // a box the ray meets, and its layer, in the cache's list of what the answer
  // rests on.
  void TestRay(uint32_t slot, const Vec3& o, const Vec3& d, float maxDistance, uint32_t mask, float& bestT,
               int64_t& bestSlot);

  static uint64_t CellKey(int x, int y, int z);
  static void CellOfKey(uint64_t key, int& x, int& y, int& z);

  // One bit a cell over a block of the grid, set where the cell holds a box:
  // most cells that a moving box reaches are empty, and a bit costs less
  // than a look-up. Made again when a box settles outside the block.
  struct Occupancy {
    CellRange range;
    std::vector<uint64_t> bits;
    bool valid = false;
    CellRange tried;  // the bounds it was last made for (or found too big for)
    size_t Index(int x, int y, int z) const {
      const size_t ny = static_cast<size_t>(range.hi[1] - range.lo[1] + 1);
      const size_t nz = static_cast<size_t>(range.hi[2] - range.lo[2] + 1);
      return (static_cast<size_t>(x - range.lo[0]) * ny + static_cast<size_t>(y - range.lo[1])) * nz +
             static_cast<size_t>(z - range.lo[2]);
    }
    bool Has(int x, int y, int z) const {
      const size_t i = Index(x, y, z);
      return (bits[i >> 6] >> (i & 63)) & 1;
    }
    void Set(int x, int y, int z, bool on) {
      const size_t i = Index(x, y, z);
      if (on)
        bits[i >> 6] |= uint64_t{1} << (i & 63);
      else
        bits[i >> 6] &= ~(uint64_t{1} << (i & 63));
    }
  };
  void RebuildOccupancy();

  // The grid's cells by key: open addressing in one array, as every moved box
  // looks up the cells it reaches. Cells once made stay (empty).
  class CellTable {
   public:
    std::vector<uint32_t>* Find(uint64_t key);
    std::vector<uint32_t>& At(uint64_t key);
    // Calls f(key, boxes) for every cell made.
    template <class F>
    void ForEach(F&& f) const {
      for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] != kFree) f(keys_[i], boxes_[i]);
    }

   private:
    static constexpr uint64_t kFree = ~uint64_t{0};  // no cell key has its top bit set
    size_t Home(uint64_t key) const {
      // The high bits of the product: every bit of the key moves them.
      return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void Grow();
    // The keys apart from the cells' boxes, so that a probe reads only keys.
    std::vector<uint64_t> keys_;
    std::vector<std::vector<uint32_t>> boxes_;
    size_t used_ = 0;
    int shift_ = 64;
  };

  Scene* scene_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<Hot> hot_;
  std::vector<StillSeen> seen_;  // by slot, as hot_
  // Changes whenever a box comes into or leaves a cell, or the part of the
  // grid that holds anything (as the last step searched it) changes.
  uint64_t gridVersion_ = 0;
  CellRange lastGridCells_;
  std::vector<uint32_t> freeSlots_;
  CellTable grid_;
  Occupancy occupied_;
  std::vector<uint32_t> oversize_;
  // The moving boxes, in the order of their low x at the last step; and the
  // same boxes laid out in one row for the sweep.
  struct Swept {
    float minX, maxX, minY, maxY, minZ, maxZ;
    uint32_t slot;
    uint32_t runEnd;  // the index past the last box of the same low x
    bool moved;       // since the last step
  };
  std::vector<uint32_t> moving_;
  std::vector<Swept> swept_;
  std::vector<uint32_t> gridDirty_, contactDirty_;
  std::vector<uint32_t> syncScratch_, stepScratch_;  // kept for their room
  std::vector<Contact> contactsScratch_;
  bool (*heard_)() = nullptr;
  uint64_t nextOrder_ = 0;
  uint32_t stamp_ = 0;
  size_t live_ = 0;
  StepStats stats_;

  // Everything in the grid's cells lies inside these bounds; they may be
  // loose after boxes left, and are tightened at most once a frame.
  Box bounds_{};
  CellRange boundCells_;  // the cells of the grid that hold a box lie inside these
  bool haveBounds_ = false;
  bool boundsLoose_ = false;
  uint64_t boundsFrame_ = UINT64_MAX;

  // Every tappable piece casts the same ray in the same frame: the last answer
  // stands while no collider changed, within the frame only. Layers change
  // without notice, so the answer also keeps the layers of the boxes the ray
  // met and is dropped when one of them differs.
  uint64_t version_ = 0;
  struct CachedCast {
    bool valid = false;
    uint64_t frame = 0, version = 0;
    Vec3 origin, direction;
    float maxDistance = 0;
    uint32_t mask = 0;
    std::optional<RaycastHit> hit;
    std::vector<std::pair<uint32_t, int>> layers;  // slot, layer
  } cache_;
};

}  // namespace eng
