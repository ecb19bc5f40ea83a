// Tweens: move an object's world position, or turn its world or local
// orientation the shorter way, to a target over a duration. They advance in
// the update phase after the components' steps and die with their object.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class GameObject;

enum class Ease { Linear, OutQuad, InOutQuad, OutCubic };
float ApplyEase(Ease e, float t);

class Tweens {
 public:
  void Move(GameObject* obj, const Vec3& worldTarget, float duration, Ease ease = Ease::OutQuad);
  void Rotate(GameObject* obj, const Quat& target, float duration, Ease ease = Ease::OutQuad);
  void RotateLocal(GameObject* obj, const Quat& target, float duration, Ease ease = Ease::OutQuad);
  void Kill(GameObject* obj);
  void Advance(float dt);
  bool HasRunning() const { return !tweens_.empty(); }
  size_t count() const { return tweens_.size(); }

 private:
  enum class Kind { Move, Rotate, RotateLocal };
  struct Tween {
    Ref<GameObject> obj;
    Kind kind;
    Vec3 fromPos, toPos;
    Quat fromRot, toRot;
    float duration;
    double elapsed;  // a sum of frame times: in double, so 60 steps of 1/60 reach 1
    Ease ease;
    bool begun;
    // A turn's arc, fixed once it has begun, so that a frame of it costs a few
    // multiplications: no trigonometry, as a piece of the opening drop turns
    // in every frame.
    Quat arcTo;          // toRot, or its negative for the shorter way
    double arc = 0;      // the angle between, radians; 0: close enough to go straight
    double arcSinInverse = 1;
  };
  // Reads the start values when the tween first runs, adds dt, and tells
  // how far along it is (1 when it ends); true in `done` when it ends.
  static float Progress(Tween& t, GameObject* o, float dt, bool& done);
  static void BeginArc(Tween& t);
  static Quat OnArc(const Tween& t, float k);
  // Where a move is, and how a turn stands, `k` of the way (at the end when done).
  static Vec3 PlaceAt(const Tween& move, float k, bool done) {
    return done ? move.toPos : move.fromPos + (move.toPos - move.fromPos) * k;
  }
  static Quat TurnAt(const Tween& turn, float k, bool done) { return done ? turn.toRot : OnArc(turn, k); }
  void Add(Tween t);
  std::vector<Tween> tweens_;
};

}  // namespace eng
