#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace eng {

namespace {

// Board cells are one unit wide; cells of the grid are centred on whole
// numbers, so a unit box resting on a board cell sits in a single grid cell.
constexpr float kCell = 1.0f;
static_assert(kCell == 1.0f, "FindStill tells a box's cells by whole numbers and halves");
constexpr int kMaxCell = (1 << 20) - 1;
constexpr int64_t kMaxCellsPerBox = 64;  // bigger boxes are kept out of the grid
constexpr float kInf = std::numeric_limits<float>::infinity();
// Steps a moving box stands still before it goes back into the grid: a bump
// moves its group every other frame or so, and leaving and entering the grid
// each time would cost more than the wait. A box that only came (a board
// being built) goes after one.
constexpr uint8_t kSettleAfter = 3;

// Grid coordinate of a world coordinate: cell i covers [i, i + 1) of it.
double GridCoord(float v) {
  // As std::clamp, without its branches.
  const double g = static_cast<double>(v) / kCell + 0.5;
  return std::min(std::max(g, -double(kMaxCell)), double(kMaxCell));
}

// std::floor and std::ceil of a grid coordinate (within the grid's range), as
// whole numbers, without a library call: every moving box asks for six.
int FloorCell(double g) {
  const int i = static_cast<int>(g);
  return g < i ? i - 1 : i;
}
int CeilCell(double g) {
  const int i = static_cast<int>(g);
  return g > i ? i + 1 : i;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Both corners at once, as every moved box asks: x - x is 0 for a finite x
// and not a number for the rest, which a sum keeps.
bool Finite(const Vec3& a, const Vec3& b) {
  return (a.x - a.x) + (a.y - a.y) + (a.z - a.z) + (b.x - b.x) + (b.y - b.y) + (b.z - b.z) == 0;
}

float Axis(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Strict overlap on all three axes: boxes that only touch do not overlap.
template <class B>
bool Overlap(const B& a, const B& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
         a.min.z < b.max.z && b.min.z < a.max.z;
}

// Slab test: the part [tmin, tmax] of the line o + t d inside the box.
template <class B>
bool Slab(const Vec3& o, const Vec3& d, const B& box, float& tmin, float& tmax) {
  tmin = -kInf;
  tmax = kInf;
  for (int i = 0; i < 3; ++i) {
    float oi = Axis(o, i), di = Axis(d, i), lo = Axis(box.min, i), hi = Axis(box.max, i);
    if (di == 0) {
      if (oi < lo || oi > hi) return false;
      continue;
    }
    float t1 = (lo - oi) / di, t2 = (hi - oi) / di;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

}  // namespace

int layers::NameToLayer(std::string_view name) {
  if (name == "Default") return kDefault;
  if (name == "Ignore Raycast") return kIgnoreRaycast;
  if (name == "UI") return kUI;
  return -1;
}

// ---------------------------------------------------------------- BoxCollider

Vec3 BoxCollider::worldCenter() const { return gameObject()->position() + center; }

namespace {
Vec3 Scaled(const Vec3& size, const Vec3& s) { return {size.x * std::fabs(s.x), size.y * std::fabs(s.y), size.z * std::fabs(s.z)}; }
}  // namespace

Vec3 BoxCollider::worldSize() const { return Scaled(size, gameObject()->lossyScale()); }

// In line: every piece of a falling board comes through Sync in every frame.
inline void BoxCollider::WorldCenterAndSize(Vec3& c, Vec3& s) const {
  Vec3 pos, scale;
  Quat rot;
  gameObject()->WorldTransform(pos, rot, scale);
  c = pos + center;
  s = Scaled(size, scale);
}

void BoxCollider::Awake() {
  if (scene()) scene()->physics().Register(this);
}
void BoxCollider::OnDestroy() {
  if (scene()) scene()->physics().Unregister(this);
}
void BoxCollider::OnEnable() {
  if (scene()) scene()->physics().ColliderChanged(this);
}
void BoxCollider::OnDisable() {
  if (scene()) scene()->physics().ColliderChanged(this);
}

// ---------------------------------------------------------------- registration

Physics::Physics() = default;
Physics::~Physics() = default;

void Physics::Register(BoxCollider* c) {
  if (!c || !c->gameObject()) return;
  if (c->slot_ < entries_.size() && entries_[c->slot_].collider == c) return;
  if (!scene_) scene_ = c->scene();
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
    hot_.emplace_back();
    seen_.emplace_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.collider = c;
  e.object = c->gameObject();
  e.alive = c;
  e.order = nextOrder_++;
  c->slot_ = slot;
  if (e.object->firstColliderSlot_ == UINT32_MAX)
    e.object->firstColliderSlot_ = slot;
  else
    e.object->moreColliderSlots_.push_back(slot);
  ++live_;
  MarkDirty(slot);
}

void Physics::Unregister(BoxCollider* c) {
  if (!c || c->slot_ >= entries_.size() || entries_[c->slot_].collider != c) return;
  uint32_t slot = c->slot_;
  PutIn(slot, Place::kOut);
  DropPairs(slot);
  GameObject* o = entries_[slot].object;
  if (o->firstColliderSlot_ != slot) {
    std::erase(o->moreColliderSlots_, slot);
  } else if (o->moreColliderSlots_.empty()) {
    o->firstColliderSlot_ = UINT32_MAX;
  } else {
    o->firstColliderSlot_ = o->moreColliderSlots_.front();
    o->moreColliderSlots_.erase(o->moreColliderSlots_.begin());
  }
  entries_[slot] = Entry{};
  const bool listed = hot_[slot].listed;  // moving_ may still hold the slot
  hot_[slot] = Hot{};
  hot_[slot].listed = listed;
  freeSlots_.push_back(slot);
  c->slot_ = UINT32_MAX;
  --live_;
  ++version_;
}

void Physics::ColliderChanged(BoxCollider* c) {
  if (c && c->slot_ < entries_.size() && entries_[c->slot_].collider == c) MarkDirty(c->slot_);
}

// ---------------------------------------------------------------- grid

uint64_t Physics::CellKey(int x, int y, int z) {
  auto u = [](int v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1FFFFF; };
  return (u(x) << 42) | (u(y) << 21) | u(z);
}

void Physics::CellOfKey(uint64_t key, int& x, int& y, int& z) {
  auto v = [](uint64_t u) { return static_cast<int>(u & 0x1FFFFF) - (1 << 20); };
  x = v(key >> 42);
  y = v(key >> 21);
  z = v(key);
}

void Physics::RebuildOccupancy() {
  // Tried once for each extent of the grid: one far box can make it too big.
  if (occupied_.tried == boundCells_ && !occupied_.tried.empty()) return;
  occupied_.tried = boundCells_;
  occupied_.valid = false;
  if (!haveBounds_ || boundCells_.empty()) return;
  // A margin on the board's plane, for pieces that settle just outside.
  CellRange r = boundCells_;
  r.lo[0] -= 2;
  r.hi[0] += 2;
  r.lo[2] -= 2;
  r.hi[2] += 2;
  int64_t volume = 1;
  for (int i = 0; i < 3; ++i) volume *= static_cast<int64_t>(r.hi[i]) - r.lo[i] + 1;
  constexpr int64_t kMaxBits = int64_t{1} << 22;
  if (volume > kMaxBits) return;  // the look-ups alone, then
  occupied_.range = r;
  occupied_.bits.assign(static_cast<size_t>((volume + 63) / 64), 0);
  occupied_.valid = true;
  grid_.ForEach([&](uint64_t key, const std::vector<uint32_t>& boxes) {
    if (boxes.empty()) return;
    int x, y, z;
    CellOfKey(key, x, y, z);
    if (r.Holds(x, y, z))
      occupied_.Set(x, y, z, true);
    else
      occupied_.valid = false;  // cannot be: the bounds hold every box
  });
}

std::vector<uint32_t>* Physics::CellTable::Find(uint64_t key) {
  if (keys_.empty()) return nullptr;
  const size_t mask = keys_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    const uint64_t k = keys_[i];
    if (k == key) return &boxes_[i];
    if (k == kFree) return nullptr;
  }
}

std::vector<uint32_t>& Physics::CellTable::At(uint64_t key) {
  if ((used_ + 1) * 2 > keys_.size()) Grow();
  const size_t mask = keys_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    if (keys_[i] == key) return boxes_[i];
    if (keys_[i] == kFree) {
      keys_[i] = key;
      ++used_;
      return boxes_[i];
    }
  }
}

void Physics::CellTable::Grow() {
  std::vector<uint64_t> oldKeys = std::move(keys_);
  std::vector<std::vector<uint32_t>> oldBoxes = std::move(boxes_);
  const size_t size = oldKeys.empty() ? 1024 : oldKeys.size() * 2;
  keys_.assign(size, kFree);
  boxes_ = std::vector<std::vector<uint32_t>>(size);
  shift_ = 64;
  for (size_t n = size; n > 1; n >>= 1) --shift_;
  for (size_t j = 0; j < oldKeys.size(); ++j) {
    if (oldKeys[j] == kFree) continue;
    for (size_t i = Home(oldKeys[j]);; i = (i + 1) & (size - 1))
      if (keys_[i] == kFree) {
        keys_[i] = oldKeys[j];
        boxes_[i] = std::move(oldBoxes[j]);
        break;
      }
  }
}

inline Physics::CellRange Physics::CellsOf(const Box& b) const {
  // The cells that hold a point of [min, max); a flat box still gets one.
  // Written out by axis: every moving box near the grid asks in every frame.
  CellRange r;
  r.lo[0] = FloorCell(GridCoord(b.min.x));
  r.lo[1] = FloorCell(GridCoord(b.min.y));
  r.lo[2] = FloorCell(GridCoord(b.min.z));
  r.hi[0] = std::max(r.lo[0], CeilCell(GridCoord(b.max.x)) - 1);
  r.hi[1] = std::max(r.lo[1], CeilCell(GridCoord(b.max.y)) - 1);
  r.hi[2] = std::max(r.lo[2], CeilCell(GridCoord(b.max.z)) - 1);
  return r;
}

bool Physics::Participates(const Entry& e) const {
  return e.collider && e.alive.get() && e.collider->isActiveAndEnabled();
}

void Physics::LeaveOut(uint32_t slot, bool notFinite) {
  if (notFinite)
    Log::Write("BoxCollider on \"" + entries_[slot].object->name +
               "\": its world box is not a finite number; left out of contacts and ray casts");
  PutIn(slot, Place::kOut);
  DropPairs(slot);
}

inline void Physics::SyncEntry(uint32_t slot) {
  // In line in Sync, as every piece of a falling board comes here in every
  // frame; what is rare is apart.
  Entry& e = entries_[slot];
  if (!e.collider) return;
  if (!Participates(e)) return LeaveOut(slot, false);
  Vec3 c, size;
  e.collider->WorldCenterAndSize(c, size);
  const Vec3 h = size * 0.5f;
  Box box{c - h, c + h};
  if (!Finite(box.min, box.max)) return LeaveOut(slot, true);
  Hot& hot = hot_[slot];
  hot.box = box;
  // Out of the grid while it moves. Its cells are worked out when it settles
  // (a box under a cell wide on every axis holds at most two a side).
  bool oversize = false;
  const Vec3 extent = box.max - box.min;
  if (!(extent.x < kCell && extent.y < kCell && extent.z < kCell)) {
    const CellRange cells = CellsOf(box);
    int64_t count = 1;
    for (int i = 0; i < 3; ++i) count *= static_cast<int64_t>(cells.hi[i]) - cells.lo[i] + 1;
    oversize = count > kMaxCellsPerBox;
  }
  const Place to = oversize ? Place::kOversize : Place::kMoving;
  if (hot.place != to) PutIn(slot, to);  // a box in flight is there already
}

void Physics::Sync() {
  if (gridDirty_.empty()) return;
  // The two lists trade places, so that neither gives up its room.
  std::vector<uint32_t>& list = syncScratch_;
  list.clear();
  list.swap(gridDirty_);
  for (uint32_t slot : list) {
    if (slot >= hot_.size() || !hot_[slot].gridDirty) continue;
    hot_[slot].gridDirty = false;
    SyncEntry(slot);
  }
}

void Physics::PutIn(uint32_t slot, Place to) {
  Hot& h = hot_[slot];
  if (h.place == to) return;
  Entry& e = entries_[slot];
  switch (h.place) {
    case Place::kCells:
      e.cells.ForEach([&](int x, int y, int z) { RemoveFromCell(slot, x, y, z); });
      boundsLoose_ = true;
      ++gridVersion_;
      break;
    case Place::kOversize:
      std::erase(oversize_, slot);
      break;
    case Place::kMoving:  // leaves moving_ at the next sort
    case Place::kOut:
      break;
  }
  h.place = to;
  switch (to) {
    case Place::kCells:
      ++gridVersion_;
      e.cells = CellsOf(h.box);
      e.cells.ForEach([&](int x, int y, int z) {
        grid_.At(CellKey(x, y, z)).push_back(slot);
        if (!occupied_.valid) return;
        if (occupied_.range.Holds(x, y, z))
          occupied_.Set(x, y, z, true);
        else
          occupied_.valid = false;  // made again at the next step
      });
      if (!haveBounds_) {
        bounds_ = h.box;
        boundCells_ = e.cells;
        haveBounds_ = true;
      } else {
        bounds_.min = {std::min(bounds_.min.x, h.box.min.x), std::min(bounds_.min.y, h.box.min.y),
                       std::min(bounds_.min.z, h.box.min.z)};
        bounds_.max = {std::max(bounds_.max.x, h.box.max.x), std::max(bounds_.max.y, h.box.max.y),
                       std::max(bounds_.max.z, h.box.max.z)};
        boundCells_.Include(e.cells);
      }
      break;
    case Place::kOversize:
      oversize_.push_back(slot);
      break;
    case Place::kMoving:
      if (!h.listed) {
        h.listed = true;
        moving_.push_back(slot);
      }
      break;
    case Place::kOut:
      break;
  }
}

void Physics::RemoveFromCell(uint32_t slot, int x, int y, int z) {
  std::vector<uint32_t>* cell = grid_.Find(CellKey(x, y, z));
  if (!cell) return;
  auto& v = *cell;
  auto pos = std::find(v.begin(), v.end(), slot);
  if (pos != v.end()) {
    *pos = v.back();
    v.pop_back();
  }
  if (v.empty() && occupied_.valid && occupied_.range.Holds(x, y, z)) occupied_.Set(x, y, z, false);
}

void Physics::Settle() {
  for (uint32_t slot : moving_) {
    Hot& h = hot_[slot];
    if (h.place == Place::kMoving && !h.contactDirty && ++h.still >= (h.placed ? kSettleAfter : 1))
      PutIn(slot, Place::kCells);
  }
}

void Physics::SortMoving() {
  // Written in place, as every box of a falling board is in the list.
  swept_.resize(moving_.size());
  Swept* row = swept_.data();
  size_t kept = 0;
  for (uint32_t slot : moving_) {
    Hot& h = hot_[slot];
    if (h.place != Place::kMoving) {
      h.listed = false;
      continue;
    }
    moving_[kept] = slot;
    const Box& b = h.box;
    row[kept++] = {b.min.x, b.max.x, b.min.y, b.max.y, b.min.z, b.max.z, slot, 0, h.contactDirty};
  }
  moving_.resize(kept);
  swept_.resize(kept);
  // Boxes keep their order from frame to frame, mostly: sorting the last
  // frame's order again moves few. Where it moves many, a full sort.
  auto before = [](const Swept& a, const Swept& b) { return a.minX != b.minX ? a.minX < b.minX : a.minZ < b.minZ; };
  const size_t n = swept_.size();
  const size_t budget = 4 * n + 64;
  size_t shifts = 0;
  for (size_t i = 1; i < n; ++i) {
    if (!before(swept_[i], swept_[i - 1])) continue;  // in place already, as most are
    const Swept v = swept_[i];
    size_t j = i;
    for (; j > 0 && before(v, swept_[j - 1]); --j) swept_[j] = swept_[j - 1];
    swept_[j] = v;
    shifts += i - j;
    if (shifts > budget) {
      std::sort(swept_.begin(), swept_.end(),
                [&](const Swept& a, const Swept& b) { return before(a, b) || (!before(b, a) && a.slot < b.slot); });
      break;
    }
  }
  uint32_t runEnd = static_cast<uint32_t>(n);
  for (size_t i = n; i-- > 0;) {
    if (i + 1 < n && swept_[i + 1].minX != swept_[i].minX) runEnd = static_cast<uint32_t>(i + 1);
    swept_[i].runEnd = runEnd;
    moving_[i] = swept_[i].slot;
  }
}

void Physics::TightenBounds() {
  uint64_t frame = scene_ ? scene_->frameCount() : 0;
  if (boundsLoose_ && boundsFrame_ != frame) {
    RecomputeBounds();
    boundsFrame_ = frame;
  }
}

void Physics::RecomputeBounds() {
  haveBounds_ = false;
  boundCells_ = CellRange{};
  for (size_t slot = 0; slot < entries_.size(); ++slot) {
    const Hot& h = hot_[slot];
    if (h.place != Place::kCells) continue;
    boundCells_.Include(entries_[slot].cells);
    if (!haveBounds_) {
      bounds_ = h.box;
      haveBounds_ = true;
      continue;
    }
    bounds_.min = {std::min(bounds_.min.x, h.box.min.x), std::min(bounds_.min.y, h.box.min.y),
                   std::min(bounds_.min.z, h.box.min.z)};
    bounds_.max = {std::max(bounds_.max.x, h.box.max.x), std::max(bounds_.max.y, h.box.max.y),
                   std::max(bounds_.max.z, h.box.max.z)};
  }
  boundsLoose_ = false;
}

// ---------------------------------------------------------------- contacts

void Physics::DropPairs(uint32_t slot) {
  for (uint32_t p : entries_[slot].partners) std::erase(entries_[p].partners, slot);
  entries_[slot].partners.clear();
}

bool Physics::HasPair(uint32_t a, uint32_t b) const {
  const std::vector<uint32_t>& pa = entries_[a].partners;
  const std::vector<uint32_t>& pb = entries_[b].partners;
  const std::vector<uint32_t>& shorter = pa.size() <= pb.size() ? pa : pb;
  const uint32_t other = pa.size() <= pb.size() ? b : a;
  return std::find(shorter.begin(), shorter.end(), other) != shorter.end();
}

size_t Physics::contactPairCount() const {
  size_t n = 0;
  for (const Entry& e : entries_) n += e.partners.size();
  return n / 2;
}

void Physics::AddPair(uint32_t a, uint32_t b, std::vector<Contact>& out) {
  Entry& ea = entries_[a];
  Entry& eb = entries_[b];
  // A piece flying over the border meets a few walls: room for them at once.
  if (ea.partners.capacity() == 0) ea.partners.reserve(4);
  if (eb.partners.capacity() == 0) eb.partners.reserve(4);
  ea.partners.push_back(b);
  eb.partners.push_back(a);
  if (ea.order < eb.order)
    out.push_back({ea.order, eb.order, a, b});
  else
    out.push_back({eb.order, ea.order, b, a});
}

void Physics::RecheckPairs(uint32_t slot) {
  // Known pairs stay while the boxes still overlap; the others are forgotten,
  // so a later overlap counts as a new one.
  Entry& e = entries_[slot];
  const Box box = hot_[slot].box;
  for (size_t i = 0; i < e.partners.size();) {
    uint32_t p = e.partners[i];
    ++stats_.boxTests;
    if (Overlap(box, hot_[p].box)) {
      ++i;
    } else {
      std::erase(entries_[p].partners, slot);
      e.partners[i] = e.partners.back();
      e.partners.pop_back();
    }
  }
}

void Physics::FindStill(uint32_t slot, const CellRange& gridCells, bool nearGrid, std::vector<Contact>& out) {
  const Entry& e = entries_[slot];
  const Box box = hot_[slot].box;
  const bool oversize = hot_[slot].place == Place::kOversize;
  if (!oversize && !nearGrid && oversize_.empty()) return;
  ++stamp_;
  hot_[slot].stamp = stamp_;
  for (uint32_t p : e.partners) hot_[p].stamp = stamp_;
  auto consider = [&](uint32_t q) {
    Hot& h = hot_[q];
    if (h.stamp == stamp_ || h.place == Place::kOut) return;
    h.stamp = stamp_;
    ++stats_.boxTests;
    if (Overlap(box, h.box)) AddPair(slot, q, out);
  };
  if (oversize) {
    for (uint32_t q = 0; q < entries_.size(); ++q) consider(q);
    return;
  }
  // Only the part of its cells where the grid holds anything.
  if (nearGrid) {
    StillSeen& seen = seen_[slot];
    if (seen.gridVersion == gridVersion_ && box.min.x >= seen.lowFrom.x &&
        box.min.x < seen.lowTo.x && box.min.y >= seen.lowFrom.y && box.min.y < seen.lowTo.y &&
        box.min.z >= seen.lowFrom.z && box.min.z < seen.lowTo.z && box.max.x > seen.highFrom.x &&
        box.max.x <= seen.highTo.x && box.max.y > seen.highFrom.y && box.max.y <= seen.highTo.y &&
        box.max.z > seen.highFrom.z && box.max.z <= seen.highTo.z) {
      for (uint8_t i = 0; i < seen.count; ++i) consider(seen.boxes[i]);
      for (uint32_t q : oversize_) consider(q);
      return;
    }
    const CellRange all = CellsOf(box);
    const CellRange r = all.Within(gridCells);
    // Cell i holds [i - 0.5, i + 0.5): the low corner stays in cell lo, the
    // high one in cell hi (anywhere up to it when that is lo too). Whole
    // numbers of the grid's range and their halves are exact in a float.
    auto half = [](int i, float d) { return static_cast<float>(i) + d; };
    seen.lowFrom = {half(all.lo[0], -0.5f), half(all.lo[1], -0.5f), half(all.lo[2], -0.5f)};
    seen.lowTo = {half(all.lo[0], 0.5f), half(all.lo[1], 0.5f), half(all.lo[2], 0.5f)};
    auto highFrom = [&](int i) { return all.hi[i] > all.lo[i] ? half(all.hi[i], -0.5f) : -kInf; };
    seen.highFrom = {highFrom(0), highFrom(1), highFrom(2)};
    seen.highTo = {half(all.hi[0], 0.5f), half(all.hi[1], 0.5f), half(all.hi[2], 0.5f)};
    // Kept in the order the cells gave them; too many to keep, none kept.
    seen.gridVersion = gridVersion_;
    seen.count = 0;
    auto lookUp = [&](int x, int y, int z) {
      if (std::vector<uint32_t>* cell = grid_.Find(CellKey(x, y, z)))
        for (uint32_t q : *cell) {
          if (seen.count < StillSeen::kRoom)
            seen.boxes[seen.count++] = q;
          else
            seen.gridVersion = UINT64_MAX;
          consider(q);
        }
    };
    if (!occupied_.valid) {
      r.ForEach(lookUp);
    } else {
      // Along z a cell's bit is the next one.
      for (int x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
          size_t i = occupied_.Index(x, y, r.lo[2]);
          for (int z = r.lo[2]; z <= r.hi[2]; ++z, ++i)
            if ((occupied_.bits[i >> 6] >> (i & 63)) & 1) lookUp(x, y, z);
        }
    }
  }
  for (uint32_t q : oversize_) consider(q);
}

void Physics::SweepMoving(std::vector<Contact>& out) {
  // Sorted by low x: the boxes that can meet one lie right after it, up to
  // the first that begins beyond its high x. The pieces of a column share
  // its x to the bit, and boxes of the same low x are sorted by low z: past
  // the first of them that begins beyond a box's high z, the rest of them
  // do too.
  const size_t n = swept_.size();
  for (size_t i = 0; i < n; ++i) {
    const Swept& a = swept_[i];
    for (size_t j = i + 1; j < n && swept_[j].minX < a.maxX;) {
      const Swept& b = swept_[j];
      if (b.minZ >= a.maxZ) {
        j = b.runEnd;
        continue;
      }
      ++j;
      if (!a.moved && !b.moved) continue;  // neither moved: their pair stands
      ++stats_.boxTests;
      // z before y: pieces of a board fall level with each other.
      if (a.minZ < b.maxZ && a.minX < b.maxX && a.minY < b.maxY && b.minY < a.maxY &&
          !HasPair(a.slot, b.slot))
        AddPair(a.slot, b.slot, out);
    }
  }
}

void Physics::Step() {
  Sync();
  stats_ = {};
  Settle();
  SortMoving();
  // The bounds may be loose here (boxes left the grid): a test against them
  // only skips what cannot meet, so loose is good enough.
  CellRange gridCells = haveBounds_ ? boundCells_ : CellRange{};
  if (!occupied_.valid) RebuildOccupancy();
  // The bits hold every cell that holds a box: outside their block, none does.
  if (occupied_.valid) gridCells = gridCells.Within(occupied_.range);
  // What a moving box found in the grid stands only while the part searched
  // stays the same too.
  if (!(gridCells == lastGridCells_)) {
    lastGridCells_ = gridCells;
    ++gridVersion_;
  }
  std::vector<uint32_t>& list = stepScratch_;
  list.clear();
  list.swap(contactDirty_);
  // The boxes to look at, each once.
  size_t kept = 0;
  for (uint32_t slot : list) {
    if (slot >= hot_.size() || !hot_[slot].contactDirty) continue;
    hot_[slot].contactDirty = false;
    if (hot_[slot].place == Place::kOut) continue;  // left its pairs in Sync
    list[kept++] = slot;
  }
  list.resize(kept);
  stats_.moved = kept;
  std::vector<Contact>& contacts = contactsScratch_;
  contacts.clear();
  for (uint32_t slot : list)
    if (!entries_[slot].partners.empty()) RecheckPairs(slot);
  for (uint32_t slot : list) {
    const Hot& h = hot_[slot];
    const bool nearGrid = NearGrid(h.box);
    if (nearGrid || !oversize_.empty() || h.place == Place::kOversize) FindStill(slot, gridCells, nearGrid, contacts);
  }
  SweepMoving(contacts);
  stats_.enters = contacts.size();
  // Asked once: a handler that ignores a contact cannot change the answer.
  if (contacts.empty() || (heard_ && !heard_())) return;
  std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
    return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
  });
  Deliver(contacts);
}

bool Physics::Present(uint32_t slot, uint64_t order) const {
  if (slot >= entries_.size()) return false;
  const Entry& e = entries_[slot];
  if (!e.collider || e.order != order || !e.alive.get()) return false;
  return !e.object->isDestroyed() && e.collider->isActiveAndEnabled();
}

void Physics::Deliver(const std::vector<Contact>& contacts) {
  // Handlers may destroy, move, hide or add objects; every call checks again
  // that both sides are still there and still take part. A slot read again
  // holds the same box while its registration order is the same.
  // Only a handler changes what Present finds: until one runs, its last
  // answer for the pair stands.
  for (const Contact& c : contacts) {
    bool checked = false;
    auto bothPresent = [&] {
      if (!checked) checked = Present(c.a, c.orderA) && Present(c.b, c.orderB);
      return checked;
    };
    for (int side = 0; side < 2; ++side) {
      if (!bothPresent()) break;
      GameObject* self = entries_[side == 0 ? c.a : c.b].object;
      GameObject* other = entries_[side == 0 ? c.b : c.a].object;
      // Components added by a handler hear of the next contact, not this one.
      size_t n = self->components().size();
      for (size_t i = 0; i < n; ++i) {
        Component* comp = self->components()[i].get();
        if (!(comp->hooks_ & Component::kHearsContacts)) continue;  // boxes, renderers: no handler
        if (!bothPresent()) break;
        if (!comp->isActiveAndEnabled()) continue;
        checked = false;
        try {
          comp->OnTriggerEnter(other);
        } catch (const std::exception& ex) {
          Log::Write(std::string("OnTriggerEnter: ") + ex.what());
        }
      }
    }
  }
}

// ---------------------------------------------------------------- ray casts

void Physics::TestRay(uint32_t slot, const Vec3& o, const Vec3& d, float maxDistance, uint32_t mask,
                      float& bestT, int64_t& bestSlot) {
  const Entry& e = entries_[slot];
  float tmin, tmax;
  if (!Slab(o, d, hot_[slot].box, tmin, tmax)) return;
  if (tmin < 0 || tmin > maxDistance) return;  // behind, holding the origin, or too far
  // Only a box the ray meets can change the answer by changing its layer.
  cache_.layers.emplace_back(slot, e.object->layer);
  if (!(layers::Mask(e.object->layer) & mask)) return;
  if (tmin < bestT || (tmin == bestT && bestSlot >= 0 && e.order < entries_[bestSlot].order)) {
    bestT = tmin;
    bestSlot = slot;
  }
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  if (live_ == 0) return std::nullopt;
  Sync();
  uint64_t frame = scene_ ? scene_->frameCount() : 0;
  if (cache_.valid && cache_.frame == frame && cache_.version == version_ && cache_.origin == ray.origin &&
      cache_.direction == ray.direction && cache_.maxDistance == maxDistance && cache_.mask == layerMask &&
      std::all_of(cache_.layers.begin(), cache_.layers.end(),
                  [&](const auto& sl) { return entries_[sl.first].object->layer == sl.second; }))
    return cache_.hit;
  cache_.valid = false;
  cache_.layers.clear();
  std::optional<RaycastHit> hit = CastUncached(ray, maxDistance, layerMask);
  cache_.valid = true;
  cache_.frame = frame;
  cache_.version = version_;
  cache_.origin = ray.origin;
  cache_.direction = ray.direction;
  cache_.maxDistance = maxDistance;
  cache_.mask = layerMask;
  cache_.hit = hit;
  return hit;
}

std::optional<RaycastHit> Physics::CastUncached(const Ray& ray, float maxDistance, uint32_t mask) {
  const Vec3& o = ray.origin;
  float len = ray.direction.Length();
  if (!Finite(o) || !(len > 0) || !std::isfinite(len) || !(maxDistance >= 0) || mask == 0)
    return std::nullopt;
  const Vec3 d = ray.direction / len;
  float bestT = kInf;
  int64_t best = -1;
  ++stamp_;

  for (uint32_t q : oversize_) TestRay(q, o, d, maxDistance, mask, bestT, best);
  for (uint32_t q : moving_)
    if (hot_[q].place == Place::kMoving) TestRay(q, o, d, maxDistance, mask, bestT, best);

  TightenBounds();
  float ta, tb;
  if (haveBounds_ && Slab(o, d, bounds_, ta, tb)) {
    ta = std::max(ta, 0.0f);
    tb = std::min({tb, maxDistance, bestT});
    if (ta <= tb) {
      CellRange limit = CellsOf(bounds_);
      Vec3 pa = o + d * ta, pb = o + d * tb;
      int cell[3], last[3];
      int64_t steps = 1;
      for (int i = 0; i < 3; ++i) {
        cell[i] = std::clamp(static_cast<int>(std::floor(GridCoord(Axis(pa, i)))), limit.lo[i], limit.hi[i]);
        last[i] = std::clamp(static_cast<int>(std::floor(GridCoord(Axis(pb, i)))), limit.lo[i], limit.hi[i]);
        steps += std::abs(static_cast<int64_t>(last[i]) - cell[i]);
      }
      if (steps > std::max<int64_t>(64, static_cast<int64_t>(live_))) {
        // A long walk through mostly empty space: looking at every box is cheaper.
        for (uint32_t q = 0; q < entries_.size(); ++q)
          if (hot_[q].place == Place::kCells) TestRay(q, o, d, maxDistance, mask, bestT, best);
      } else {
        // Walk the cells along the ray, nearest first, until a hit is nearer
        // than the next cell.
        int step[3];
        float tNext[3], tDelta[3];
        for (int i = 0; i < 3; ++i) {
          float di = Axis(d, i);
          double g = GridCoord(Axis(pa, i));
          if (di > 0) {
            step[i] = 1;
            tNext[i] = ta + static_cast<float>((cell[i] + 1 - g) * kCell / di);
            tDelta[i] = kCell / di;
          } else if (di < 0) {
            step[i] = -1;
            tNext[i] = ta + static_cast<float>((cell[i] - g) * kCell / di);
            tDelta[i] = -kCell / di;
          } else {
            step[i] = 0;
            tNext[i] = kInf;
            tDelta[i] = kInf;
          }
        }
        for (int64_t n = 0; n < steps + 2; ++n) {
          if (std::vector<uint32_t>* boxes = grid_.Find(CellKey(cell[0], cell[1], cell[2])))
            for (uint32_t q : *boxes) {
              if (hot_[q].stamp == stamp_) continue;
              hot_[q].stamp = stamp_;
              TestRay(q, o, d, maxDistance, mask, bestT, best);
            }
          int axis = tNext[0] <= tNext[1] ? (tNext[0] <= tNext[2] ? 0 : 2) : (tNext[1] <= tNext[2] ? 1 : 2);
          float exit = tNext[axis];
          if (bestT < exit || exit > tb) break;
          cell[axis] += step[axis];
          if (cell[axis] < limit.lo[axis] || cell[axis] > limit.hi[axis]) break;
          tNext[axis] += tDelta[axis];
        }
      }
    }
  }
  if (best < 0) return std::nullopt;
  const Entry& e = entries_[best];
  return RaycastHit{e.object, e.collider, bestT, o + d * bestT};
}

}  // namespace eng
