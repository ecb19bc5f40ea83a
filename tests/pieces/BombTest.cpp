// Bombs through frames: a tap, a touch, the effect's life, and the effect
// objects that remove themselves.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "flow/GameData.h"
#include "pieces/DestoryEffect.h"
#include "support/BoardFixture.h"

namespace {

using Bombs = BoardFixture;

TEST_F(Bombs, ATapBlastsTheBombInTheSameFrame) {
  Build("h\nh,1,11,0\nh,0,0,5\nh,0,0,0");
  // The references are taken before the tap, since the grid no longer leads to the objects
  // afterwards. The wall is one row down and one column right of the bomb, so its end shows that
  // the blast reaches diagonal cells.
  eng::ObjRef bombObj = At(0, 1), cube = At(0, 0), wall = At(1, 2);
  Tap(0, 1);
  Frames();
  EXPECT_FALSE(bombObj);
  EXPECT_FALSE(cube);
  EXPECT_FALSE(wall);
  EXPECT_EQ(Codes(), "0,0,0\n0,0,0\n0,0,0");
  EXPECT_FALSE(board.isplayaction) << "a tapped bomb does not hold up play";
}

TEST_F(Bombs, ATapIsRefusedWhileTheBoardIsBusyAMenuIsOpenOrBeforePlay) {
  Build("h\nh,0,11,0");
  eng::ObjRef bombObj = At(0, 1);
  // Each pass writes all three flags, so exactly one gate is closed at a time and the one before
  // it is open again.
  for (int gate = 0; gate < 3; ++gate) {
    board.isplayaction = gate == 0;
    GameData::GetInstance()->gamesuspend = gate == 1;
    GameData::GetInstance()->gamestart = gate != 2;
    Tap(0, 1);
    Frames();
    EXPECT_TRUE(bombObj) << "gate " << gate;
  }
}

TEST_F(Bombs, ACubeBumpingIntoABombSetsItOffAFewFramesLater) {
  Build("h\nh,11,1,0");
  Bomb* bombPiece = At(0, 0)->GetComponent<Bomb>();
  eng::ObjRef bombObj = At(0, 0);
  Tap(0, 1);  // blocked: the cube bumps toward the bomb
  double touched = -1;
  // The limit of 60 frames ends the loop when the bump never reaches the bomb; touched then stays
  // at -1 and the assertion below reports it.
  for (int i = 0; i < 60 && bombObj; ++i) {
    Frames();
    // bombObj is tested before bombPiece is used, because the raw pointer is of no use once the
    // bomb object is gone.
    if (touched < 0 && bombObj && bombPiece->IsInvoking("Blast")) touched = scene.time();
  }
  ASSERT_GT(touched, 0) << "the bump touched the bomb";
  EXPECT_FALSE(bombObj);
  // The blast is due 0.03 s after the touch, which is 1.8 frames of 1/60 s. It can only run on a
  // whole frame, hence the tolerance of one frame.
  EXPECT_NEAR(scene.time() - touched, 0.03, 1.0 / 60 + 1e-5);
  EXPECT_EQ(board.cubenum, 0) << "the blast took the cube that set it off";
  EXPECT_EQ(Codes(), "0,0,0");
}

TEST_F(Bombs, ContactsDuringTheOpeningDropAreIgnored) {
  Build("h\nh,11,0");
  Bomb* bombPiece = At(0, 0)->GetComponent<Bomb>();
  GameData::GetInstance()->gamestart = false;
  bombPiece->OnTriggerEnter(At(0, 0));
  EXPECT_FALSE(bombPiece->IsInvoking("Blast"));
  GameData::GetInstance()->gamestart = true;
  // The same bomb takes a contact with no object at all once play has begun, so it was the
  // gamestart flag that stopped the first one.
  bombPiece->OnTriggerEnter(nullptr);
  EXPECT_TRUE(bombPiece->IsInvoking("Blast")) << "any contact in play counts";
}

TEST_F(Bombs, TheBlastsEffectGoesAfterHalfASecond) {
  Build("h\nh,0,11,0");
  At(0, 1)->GetComponent<Bomb>()->Blast();
  eng::ObjRef effect = grounds->FindChild("deathEffect");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->position(), eng::Vec3(1, 0.7f, 0));
  auto* ps = effect->FindChild("siwan")->GetComponent<eng::ParticleSystem>();
  EXPECT_EQ(ps->count, 6) << "the bomb's own effect";
  EXPECT_TRUE(ps->isPlaying());
  // The two runs bracket the effect's life: still there after 0.45 s, gone after 0.55 s.
  Run(0.45f);
  EXPECT_TRUE(effect);
  Run(0.1f);
  EXPECT_FALSE(effect);
}

TEST_F(Bombs, ABombGoesOffOnceHoweverManyCallsArePending) {
  // The three cubes stand two or more cells from the bomb, out of its reach, so they and their
  // count must come through unchanged.
  Build("h\nh,11,0,1,1,1");
  Bomb* bombPiece = At(0, 0)->GetComponent<Bomb>();
  bombPiece->DelayBlast(0.03f);
  bombPiece->DelayBlast(0.03f);
  bombPiece->DelayBlast(0.2f);
  // Long enough for the call due at 0.2 s, yet short of about 0.53 s, when the effect of the first
  // blast goes. A second blast would therefore show as a second effect.
  Run(0.5f);
  EXPECT_EQ(Codes(), "0,0,1,1,1");
  EXPECT_EQ(board.cubenum, 3);
  int effects = 0;
  for (eng::GameObject* o : grounds->children()) effects += o->name == "deathEffect";
  EXPECT_EQ(effects, 1);
}

TEST(DestoryEffectTest, AnEffectRemovesItselfTwoSecondsAfterItStarts) {
  eng::Scene scene;
  eng::ObjRef effect = scene.CreateObject("deathEffect");
  effect->AddComponent<DestoryEffect>();
  // 119 steps of 1/60 s make 1.98 s, just short of two seconds. Two more steps make 2.02 s, which
  // leaves room for rounding in the summed time.
  for (int i = 0; i < 119; ++i) scene.Step(1.0f / 60);
  EXPECT_TRUE(effect);
  scene.Step(1.0f / 60);
  scene.Step(1.0f / 60);
  EXPECT_FALSE(effect);
}

}  // namespace

namespace {

using BombSound = BoardFixture;

TEST_F(BombSound, ABlastSoundsAndItsSoundCopyGoesAfterThreeSeconds) {
  Build("h\nh,0,11,0");
  AudioManager* player = AddSoundPlayer();
  eng::AudioLog::Instance().Clear();
  At(0, 1)->GetComponent<Bomb>()->Blast();
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("bombdeath"), 1);
  eng::ObjRef copy = mapObj->FindChild("deathsound");
  ASSERT_TRUE(copy) << "under the bomb's grandparent";
  EXPECT_NE(copy->GetComponent<eng::AudioSource>(), nullptr);
  // 2.9 s and then 3.1 s after the blast bracket the three seconds of the copy.
  Run(2.9f);
  EXPECT_TRUE(copy);
  Run(0.2f);
  EXPECT_FALSE(copy);

  Clear();
  Build("h\nh,0,11,0");
  player->soundIsOn = false;
  eng::ObjRef bombObj = At(0, 1);
  At(0, 1)->GetComponent<Bomb>()->Blast();
  EXPECT_EQ(mapObj->FindChild("deathsound"), nullptr);
  Frames();
  EXPECT_FALSE(bombObj) << "the blast happens all the same";
}

}  // namespace
