#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace eng {

namespace {
// As in the frame loop: a tween of 1 s ends in the frame where game time has
// advanced by 1 s, not one frame later through rounding.
constexpr double kTimeEps = 1e-5;
}  // namespace

float ApplyEase(Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
  }
  return t;
}

namespace {
// sin(x) for x in [0, pi/2], the angles of a shorter arc: its series up to
// x^13, within 1e-9 there, far below a float's step.
double ArcSine(double x) {
  const double x2 = x * x;
  return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 +
              x2 * (-1.0 / 39916800 + x2 * (1.0 / 6227020800.0)))))));
}
}  // namespace

void Tweens::BeginArc(Tween& t) {
  // As Slerp takes it: the shorter way, and straight when the ends are close.
  Quat b = t.toRot;
  float d = Dot(t.fromRot, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  t.arcTo = b;
  if (d > 0.9995f) {
    t.arc = 0;
    return;
  }
  t.arc = std::acos(static_cast<double>(d));
  t.arcSinInverse = 1 / std::sin(t.arc);
}

Quat Tweens::OnArc(const Tween& t, float k) {
  // k comes from ApplyEase: within [0, 1] already.
  const Quat& a = t.fromRot;
  const Quat& b = t.arcTo;
  if (t.arc == 0) {
    Quat r{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, a.w + (b.w - a.w) * k};
    return r.Normalized();
  }
  // Slerp's weights, sin((1 - k) arc) / sin(arc) and sin(k arc) / sin(arc).
  const float wa = static_cast<float>(ArcSine((1 - static_cast<double>(k)) * t.arc) * t.arcSinInverse);
  const float wb = static_cast<float>(ArcSine(static_cast<double>(k) * t.arc) * t.arcSinInverse);
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

void Tweens::Add(Tween t) {
  // A new tween replaces the one that drives the same thing on the same object;
  // a world and a local turn both drive the orientation.
  auto isTurn = [](Kind k) { return k != Kind::Move; };
  std::erase_if(tweens_, [&](const Tween& o) {
    return o.obj == t.obj.get() && (o.kind == t.kind || (isTurn(o.kind) && isTurn(t.kind)));
  });
  tweens_.push_back(std::move(t));
}

void Tweens::Move(GameObject* obj, const Vec3& target, float duration, Ease ease) {
  Add({obj, Kind::Move, {}, target, {}, {}, duration, 0, ease, false, {}, 0, 1});
}

void Tweens::Rotate(GameObject* obj, const Quat& target, float duration, Ease ease) {
  Add({obj, Kind::Rotate, {}, {}, {}, target, duration, 0, ease, false, {}, 0, 1});
}

void Tweens::RotateLocal(GameObject* obj, const Quat& target, float duration, Ease ease) {
  Add({obj, Kind::RotateLocal, {}, {}, {}, target, duration, 0, ease, false, {}, 0, 1});
}

void Tweens::Kill(GameObject* obj) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.obj == obj; });
}

inline float Tweens::Progress(Tween& t, GameObject* o, float dt, bool& done) {
  if (!t.begun) {  // the start value is read when the tween first runs
    t.begun = true;
    t.fromPos = o->position();
    t.fromRot = t.kind == Kind::RotateLocal ? o->localRotation() : o->rotation();
    if (t.kind != Kind::Move) BeginArc(t);
  }
  t.elapsed += dt;
  done = t.elapsed + kTimeEps >= t.duration;
  return done ? 1.0f : ApplyEase(t.ease, static_cast<float>(t.elapsed / t.duration));
}

void Tweens::Advance(float dt) {
  // Most frames end no tween: the list is swept only in a frame that does.
  bool ended = false;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    GameObject* o = t.obj.get();
    if (!o) {
      ended = true;
      continue;
    }
    bool done = false;
    const double elapsedBefore = t.elapsed;
    const float k = Progress(t, o, dt, done);
    ended |= done;
    // A move and a turn of one object, next to each other (as every piece of
    // the opening drop has them): one change of its transform. An object's
    // own turn moves nothing of its position, nor its move its turn, so the
    // start values read are the same in either order.
    Tween* other = i + 1 < tweens_.size() ? &tweens_[i + 1] : nullptr;
    if (other && (t.kind == Kind::Move) != (other->kind == Kind::Move) && other->obj.get() == o) {
      bool otherDone = false;
      // A piece's move and turn run side by side: the same time, length and
      // ease give the same fraction without working it out again.
      float otherK;
      if (other->begun && other->elapsed == elapsedBefore && other->duration == t.duration && other->ease == t.ease) {
        other->elapsed = t.elapsed;
        otherDone = done;
        otherK = k;
      } else {
        otherK = Progress(*other, o, dt, otherDone);
      }
      ended |= otherDone;
      const bool moveFirst = t.kind == Kind::Move;
      const Tween& move = moveFirst ? t : *other;
      const Tween& turn = moveFirst ? *other : t;
      const bool moveDone = moveFirst ? done : otherDone, turnDone = moveFirst ? otherDone : done;
      const float moveK = moveFirst ? k : otherK, turnK = moveFirst ? otherK : k;
      const Vec3 p = PlaceAt(move, moveK, moveDone);
      const Quat q = TurnAt(turn, turnK, turnDone);
      if (turn.kind == Kind::RotateLocal)
        o->SetPositionAndLocalRotation(p, q);
      else
        o->SetPositionAndRotation(p, q);
      ++i;
      continue;
    }
    switch (t.kind) {
      case Kind::Move:
        o->SetPosition(PlaceAt(t, k, done));
        break;
      case Kind::Rotate:
        o->SetRotation(TurnAt(t, k, done));
        break;
      case Kind::RotateLocal:
        o->SetLocalRotation(TurnAt(t, k, done));
        break;
    }
  }
  if (ended)
    std::erase_if(tweens_, [](const Tween& t) { return !t.obj || t.elapsed + kTimeEps >= t.duration; });
}

}  // namespace eng
