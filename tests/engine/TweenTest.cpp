// Tweens in the frame loop: they land exactly on the target when their time is
// up, turn the shorter way, and go with their object.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace {

using eng::Ease;
using eng::GameObject;
using eng::Quat;
using eng::Vec3;

constexpr float kDt = 1.0f / 60;

void Frames(eng::Scene& s, int frames) {
  for (int i = 0; i < frames; ++i) s.Step(kDt);
}

TEST(Tween, AMoveLandsExactlyOnTheTargetInTheFrameItsTimeIsUp) {
  const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic};
  for (Ease e : eases) {
    SCOPED_TRACE(static_cast<int>(e));
    eng::Scene scene;
    GameObject* parent = scene.CreateObject("Grounds");
    parent->SetPosition({0.5f, 0, 0.25f});
    GameObject* o = scene.CreateObject("piece", parent);
    o->SetLocalPosition({-9, 2, 7});
    const Vec3 target{3, 0, -4};  // a world position
    scene.tweens().Move(o, target, 1.0f, e);
    float lastGap = (o->position() - target).Length();
    for (int f = 1; f < 60; ++f) {
      scene.Step(kDt);
      float gap = (o->position() - target).Length();
      ASSERT_LT(gap, lastGap) << "frame " << f;
      ASSERT_GT(gap, 0) << "frame " << f;
      lastGap = gap;
    }
    scene.Step(kDt);  // 60 frames of 1/60 s: one second
    EXPECT_EQ(o->position(), target);
    EXPECT_FALSE(scene.tweens().HasRunning());
  }
}

TEST(Tween, TurnsGoTheShorterWay) {
  struct Row {
    const char* what;
    Quat from, to;
  };
  const Row rows[] = {
      {"350 to 10 about y passes 0", Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0)},
      {"10 to 350 about y passes 0", Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0)},
      {"300 to 0 about x passes 330", Quat::Euler(300, 0, 0), Quat::Identity()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    eng::Scene scene;
    GameObject* o = scene.CreateObject("piece");
    o->SetRotation(r.from);
    scene.tweens().Rotate(o, r.to, 1.0f, Ease::Linear);
    float total = eng::Angle(r.from, r.to);
    for (int f = 0; f < 60; ++f) {
      scene.Step(kDt);
      // On the short arc the angles to both ends add up to the whole turn.
      Quat now = o->rotation();
      ASSERT_NEAR(eng::Angle(r.from, now) + eng::Angle(now, r.to), total, 0.2f) << "frame " << f;
    }
    EXPECT_EQ(o->rotation(), r.to.Normalized());
  }
  // The halfway point of 350 -> 10 is 0, not 180.
  eng::Scene scene;
  GameObject* o = scene.CreateObject("piece");
  o->SetRotation(Quat::Euler(0, 350, 0));
  scene.tweens().Rotate(o, Quat::Euler(0, 10, 0), 1.0f, Ease::Linear);
  Frames(scene, 30);
  EXPECT_LT(eng::Angle(o->rotation(), Quat::Identity()), 0.5f);
}

// A turn costs no trigonometry in a frame, and still goes where Slerp goes:
// frame by frame along the arc, from the shortest turns to the half turn.
TEST(Tween, ATurnFollowsSlerpInEveryFrame) {
  struct Row {
    const char* what;
    Quat from, to;
    Ease ease;
  };
  const Row rows[] = {
      {"a piece of the opening drop", Quat::Euler(120, 250, 33), Quat::Identity(), Ease::OutQuad},
      {"another one", Quat::Euler(359, 1, 181), Quat::Identity(), Ease::OutQuad},
      {"a half turn", Quat::Euler(0, 180, 0), Quat::Identity(), Ease::Linear},
      {"just short of a half turn", Quat::Euler(0, 179.9f, 0), Quat::Identity(), Ease::InOutQuad},
      {"the long way round is not taken", Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0), Ease::OutCubic},
      {"a turn of a few degrees", Quat::Euler(4, 0, 0), Quat::Identity(), Ease::Linear},
      {"close enough to go straight", Quat::Euler(1, 0, 0), Quat::Identity(), Ease::Linear},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    eng::Scene scene;
    GameObject* o = scene.CreateObject("piece");
    o->SetLocalRotation(r.from);
    const Quat from = o->localRotation();
    scene.tweens().RotateLocal(o, r.to, 1.0f, r.ease);
    double elapsed = 0;
    for (int f = 1; f < 60; ++f) {
      scene.Step(kDt);
      elapsed += kDt;
      const Quat want = eng::Slerp(from, r.to, eng::ApplyEase(r.ease, static_cast<float>(elapsed))).Normalized();
      const Quat got = o->localRotation();
      ASSERT_NEAR(got.x, want.x, 1e-6f) << "frame " << f;
      ASSERT_NEAR(got.y, want.y, 1e-6f) << "frame " << f;
      ASSERT_NEAR(got.z, want.z, 1e-6f) << "frame " << f;
      ASSERT_NEAR(got.w, want.w, 1e-6f) << "frame " << f;
    }
    scene.Step(kDt);
    EXPECT_EQ(o->localRotation(), r.to.Normalized());
  }
}

// The opening drop turns each piece to (0, 0, 0) in its own frame under the
// board container.
TEST(Tween, ALocalTurnEndsOnTheLocalTargetUnderATurnedParent) {
  eng::Scene scene;
  GameObject* parent = scene.CreateObject("Grounds");
  parent->SetRotation(Quat::Euler(0, 90, 0));
  GameObject* o = scene.CreateObject("piece", parent);
  o->SetLocalRotation(Quat::Euler(120, 250, 33));
  scene.tweens().RotateLocal(o, Quat::Euler(0, 0, 0), 1.0f);
  Frames(scene, 60);
  EXPECT_EQ(o->localRotation(), Quat::Identity());
  EXPECT_LT(eng::Angle(o->rotation(), parent->rotation()), 1e-3f);
}

TEST(Tween, ATweenGoesWithItsObjectAndANewOneReplacesTheOld) {
  eng::Scene scene;
  GameObject* doomed = scene.CreateObject("doomed");
  GameObject* child = scene.CreateObject("child", doomed);
  GameObject* other = scene.CreateObject("other");
  scene.tweens().Move(doomed, {5, 0, 0}, 1.0f);
  scene.tweens().Rotate(child, Quat::Euler(0, 90, 0), 1.0f);
  scene.tweens().Move(other, {5, 0, 0}, 1.0f);
  Frames(scene, 10);
  scene.Destroy(doomed);
  Frames(scene, 1);
  EXPECT_EQ(scene.tweens().count(), 1u);
  // A second move on the same object takes over from where it stands.
  scene.tweens().Move(other, {0, 0, -5}, 0.5f, Ease::Linear);
  EXPECT_EQ(scene.tweens().count(), 1u);
  // A world turn and a local turn would fight over one orientation.
  scene.tweens().Rotate(other, Quat::Euler(0, 90, 0), 0.5f);
  scene.tweens().RotateLocal(other, Quat::Euler(0, 45, 0), 0.5f);
  EXPECT_EQ(scene.tweens().count(), 2u);
  Frames(scene, 30);
  EXPECT_EQ(other->position(), (Vec3{0, 0, -5}));
  EXPECT_EQ(other->localRotation(), Quat::Euler(0, 45, 0).Normalized());
  EXPECT_FALSE(scene.HasPendingWork());
}

// A move and a turn of one object are applied as one change of its transform:
// frame by frame, the object lands where two objects would, one moved and one
// turned by the same tweens, under a parent turned, scaled and not, and for a
// local and a world turn, whichever of the two tweens came first, of the
// same length (as a piece of the opening drop has them) or not.
TEST(Tween, AMoveAndATurnOfOneObjectGoAsTheTwoWouldApart) {
  struct Case {
    const char* name;
    bool turnedParent, localTurn, turnFirst;
    float moveLength;  // the turn's is 1 s
  };
  const Case cases[] = {
      {"plain parent, local turn first", false, true, true, 0.8f},
      {"plain parent, move first", false, true, false, 0.8f},
      {"plain parent, local turn first, one length", false, true, true, 1.0f},
      {"plain parent, move first, one length", false, true, false, 1.0f},
      {"turned parent, local turn", true, true, true, 0.8f},
      {"turned parent, world turn", true, false, true, 0.8f},
      {"turned parent, move before a world turn", true, false, false, 0.8f},
      {"turned parent, world turn, one length", true, false, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Scene scene;
    GameObject* parent = scene.CreateObject("Grounds");
    if (c.turnedParent) {
      parent->SetRotation(Quat::Euler(10, 70, -5));
      parent->SetLocalScale({2, 1, 0.5f});
      parent->SetPosition({1, 2, 3});
    }
    GameObject* both = scene.CreateObject("both", parent);
    GameObject* moved = scene.CreateObject("moved", parent);
    GameObject* turned = scene.CreateObject("turned", parent);
    for (GameObject* o : {both, moved, turned}) {
      o->SetLocalPosition({3, 2, -4});
      o->SetLocalRotation(Quat::Euler(120, 250, 33));
    }
    const Vec3 target{0, 0, -1};
    const Quat turn = Quat::Euler(0, 30, 0);
    auto start = [&](GameObject* o, bool move, bool rotate) {
      auto& tw = scene.tweens();
      if (rotate && c.turnFirst) c.localTurn ? tw.RotateLocal(o, turn, 1.0f) : tw.Rotate(o, turn, 1.0f);
      if (move) tw.Move(o, target, c.moveLength);
      if (rotate && !c.turnFirst) c.localTurn ? tw.RotateLocal(o, turn, 1.0f) : tw.Rotate(o, turn, 1.0f);
    };
    start(both, true, true);
    start(moved, true, false);
    start(turned, false, true);
    for (int f = 0; f < 70; ++f) {
      scene.Step(kDt);
      ASSERT_EQ(both->localPosition(), moved->localPosition()) << "frame " << f;
      ASSERT_EQ(both->localRotation(), turned->localRotation()) << "frame " << f;
    }
    EXPECT_EQ(both->position(), moved->position());
    EXPECT_FALSE(scene.tweens().HasRunning());
  }
}

}  // namespace
