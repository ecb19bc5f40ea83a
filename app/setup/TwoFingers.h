// Two fingers on the screen, followed by their ids: while both are down, each
// move tells how far apart they went (a pinch) and where their middle is. Plain
// code, the same for every front end that has touches.
#pragma once

#include <cmath>
#include <optional>

#include "engine/Input.h"

namespace setup {

class TwoFingers {
 public:
  struct Pinch {
    eng::Vec2 centre;
    float factor = 1;
  };

  void Down(long id, eng::Vec2 p) {
    if (!first_) first_ = Finger{id, p};
    else if (!second_ && first_->id != id) second_ = Finger{id, p};
  }
  // Only while two are down.
  std::optional<Pinch> Move(long id, eng::Vec2 p) {
    Finger* f = first_ && first_->id == id ? &*first_ : second_ && second_->id == id ? &*second_ : nullptr;
    if (!f) return std::nullopt;
    if (!first_ || !second_) {
      f->at = p;
      return std::nullopt;
    }
    const float before = Distance();
    f->at = p;
    const float after = Distance();
    if (before < 1 || after < 1) return std::nullopt;  // fingers on one spot tell no scale
    return Pinch{{(first_->at.x + second_->at.x) * 0.5f, (first_->at.y + second_->at.y) * 0.5f}, after / before};
  }
  void Up(long id) {
    if (second_ && second_->id == id) second_.reset();
    if (first_ && first_->id == id) {
      first_ = second_;
      second_.reset();
    }
  }
  bool two() const { return first_ && second_; }

 private:
  struct Finger {
    long id;
    eng::Vec2 at;
  };
  float Distance() const { return std::hypot(first_->at.x - second_->at.x, first_->at.y - second_->at.y); }
  std::optional<Finger> first_, second_;
};

}  // namespace setup
