// What changed in a scene's drawn state, announced as it changes, so that a
// reader that keeps what it drew reads again only the objects named here: a
// world transform that moved (an object that was clean goes dirty), told
// apart from a change of its look (a mesh, material or visibility set, a
// particle burst started or stopped), so that a reader of a piece that only
// moved reads its transform and not its look.
//
// The objects go into one log read by position. Readers that kept up read
// what came after their place; a reader whose place was dropped (by another
// reader, or because the log grew too long) reads the whole scene again.
// Nothing is kept until a reader first watches, so a headless run pays a
// test and no more.
//
// Changes of the tree go in the same log, in the order they happened: a
// reshape names an object that came, went, moved in the tree, was switched
// on or off or gained or lost a component (read its part of the tree again
// from where it is now, or drop it if it is no longer drawn); a gone names an
// object about to be freed (never look at it again). The scene's
// structureVersion() counts every change of the tree; told() counts those
// announced here, so a reader knows when all of them were.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"

namespace eng {

class DrawMarks {
 public:
  enum Kind : uintptr_t { kDrawn = 0, kReshaped = 1, kGone = 2, kMoved = 3 };
  // An object and what happened to it, in the low bits of its address.
  // With where the object's kept reader last found it (GameObject::drawPlace()),
  // so that a mark takes that reader straight to its entry.
  struct Entry {
    uintptr_t bits;
    uint32_t hint;
    const GameObject* object() const { return reinterpret_cast<const GameObject*>(bits & ~uintptr_t{3}); }
    Kind kind() const { return static_cast<Kind>(bits & 3); }
  };

  static constexpr size_t kMaxLog = 1 << 16;

  DrawMarks() : id_(NewId()) {}
  DrawMarks(const DrawMarks&) = delete;
  DrawMarks& operator=(const DrawMarks&) = delete;
  // Told apart from every other scene's, also one made later at the same address.
  uint64_t id() const { return id_; }

  // Its look changed (what a kMoved tells is then read with it).
  void Mark(const GameObject* object) { Log(object, kDrawn, object->drawPlace()); }
  // Its world transform changed, and nothing else of it.
  void Moved(const GameObject* object) { Log(object, kMoved, object->drawPlace()); }
  void Reshaped(const GameObject* object) {
    ++told_;
    Log(object, kReshaped);
  }
  void Gone(const GameObject* object) { Log(object, kGone); }
  uint64_t told() const { return told_; }
  // Something drawn changed and it is not known where: every reader reads all.
  void MarkAll() {
    if (watched_) Drop();
  }

  // The place just past the last mark; a reader keeps it after its read.
  uint64_t end() const { return base_ + log_.size(); }
  // True when the marks from `place` on are all still held.
  bool Holds(uint64_t place) const { return watched_ && place >= base_ && place <= end(); }
  // The objects marked from `place` on (Holds(place) first); an object may
  // come more than once, and may have gone with the tree.
  const Entry* From(uint64_t place) const { return log_.data() + (place - base_); }
  // A reader has read everything: the log starts again. Asked for first by
  // a reader, so that marks are kept from then on.
  // (Bookkeeping of the readers: a reader of a const scene may do it.)
  void ReadAll() const {
    watched_ = true;
    Drop();
  }

 private:
  static uint64_t NewId() {
    static std::atomic<uint64_t> ids{0};
    return ++ids;
  }
  void Log(const GameObject* object, Kind kind, uint32_t hint = 0) {
    if (!watched_) return;
    if (log_.size() >= kMaxLog) Drop();
    log_.push_back({reinterpret_cast<uintptr_t>(object) | kind, hint});
  }
  void Drop() const {
    base_ += log_.size() + 1;  // one past, so that no kept place holds
    log_.clear();
  }
  const uint64_t id_;
  mutable bool watched_ = false;
  mutable uint64_t base_ = 0;
  uint64_t told_ = 0;
  mutable std::vector<Entry> log_;
};

}  // namespace eng
