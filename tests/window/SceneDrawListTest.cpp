// What the front end takes out of a scene to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "app/platform/PlayWatcher.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/web/FrameBench.h"
#include "app/setup/PieceDrawing.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameManage.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"

namespace {

using namespace arrowcubes::platform;

// Builds small scenes by hand and checks what SceneDrawList takes from them: instances by mesh
// kind, lights, the camera and interface entries. Build fills a given list from the whole scene,
// while a reader object keeps its list between calls to Read and tells whether it changed. The
// tests of the kept reader take Build as the reference and compare the two after each change.
// Effects are set up through plain scene state, such as a group's offset, its flags or a particle
// system's time. Most scenes are put together with this helper, which hands back the renderer so
// that the caller can still change its look.
eng::MeshRenderer* Piece(eng::Scene& s, const char* name, eng::Vec3 at, eng::GameObject* parent = nullptr) {
  eng::GameObject* o = s.CreateObject(name, parent);
  o->SetLocalPosition(at);
  return o->AddComponent<eng::MeshRenderer>();
}

TEST(SceneDrawList, TakesVisibleRenderersOnActiveObjectsWithTheirWorldPlace) {
  eng::Scene s;
  eng::GameObject* group = s.CreateObject("group");
  group->SetLocalPosition({10, 0, 0});
  group->SetLocalScale({2, 2, 2});
  // The local place is scaled and then shifted by the group: x is 10 + 2 x 1 = 12 and z is 0 + 2 x
  // -2 = -4. No mesh is set, and the piece is expected among the cubes.
  eng::MeshRenderer* arrow = Piece(s, "upcube", {1, 0, -2}, group);
  arrow->EditMaterial().color = {0.2f, 0.4f, 0.6f, 1};
  arrow->EditMaterial().decal = "arrow";
  arrow->EditMaterial().decalRotation = 90;
  Piece(s, "bomb", {0, 0, 0})->SetMesh("sphere");
  // Three separate switches, each enough to leave a piece out: the object inactive, the renderer
  // invisible, the component disabled.
  Piece(s, "hidden", {0, 0, 0})->gameObject()->SetActive(false);
  Piece(s, "invisible", {0, 0, 0})->SetVisible(false);
  Piece(s, "disabled", {0, 0, 0})->SetEnabled(false);
  eng::GameObject* off = s.CreateObject("offParent");
  off->SetActive(false);
  // This piece is itself active; only its parent is off, so the reader has to heed the whole chain
  // above a renderer.
  Piece(s, "underOff", {0, 0, 0}, off);

  DrawList list;
  SceneDrawList::Build(s, list);
  ASSERT_EQ(list.meshes[int(MeshKind::Cube)].size(), 1u);
  ASSERT_EQ(list.meshes[int(MeshKind::Sphere)].size(), 1u);
  // The total over all kinds shows that none of the four pieces left out ended up under another
  // kind.
  EXPECT_EQ(list.instanceCount(), 2u);
  const Instance& i = list.meshes[int(MeshKind::Cube)][0];
  EXPECT_FLOAT_EQ(i.position[0], 12);  // 10 + 2 x 1
  EXPECT_FLOAT_EQ(i.position[2], -4);
  EXPECT_FLOAT_EQ(i.scale[1], 2);
  EXPECT_FLOAT_EQ(i.color[1], 0.4f);
  EXPECT_EQ(i.decal, float(DecalKind::Arrow));
  // The material gives the turn in degrees, the instance holds radians: 90 becomes pi / 2.
  EXPECT_NEAR(i.decalAngle, std::numbers::pi / 2, 1e-6);
  EXPECT_EQ(list.meshes[int(MeshKind::Sphere)][0].decal, float(DecalKind::None));
}

TEST(SceneDrawList, NamesOfMeshesAndDecals) {
  EXPECT_EQ(SceneDrawList::MeshOf("cube"), MeshKind::Cube);
  EXPECT_EQ(SceneDrawList::MeshOf("sphere"), MeshKind::Sphere);
  EXPECT_EQ(SceneDrawList::MeshOf("arrow"), MeshKind::Arrow);
  EXPECT_EQ(SceneDrawList::MeshOf("quad"), MeshKind::Quad);
  EXPECT_EQ(SceneDrawList::DecalOf(""), DecalKind::None);
  EXPECT_EQ(SceneDrawList::DecalOf("arrow"), DecalKind::Arrow);
  EXPECT_EQ(SceneDrawList::DecalOf("bomb"), DecalKind::Bomb);
  const std::pair<const char*, MeshKind> shapes[] = {{"wall", MeshKind::Wall},       {"movewall", MeshKind::MoveWall},
                                                     {"bomb", MeshKind::Bomb},       {"tile", MeshKind::Tile},
                                                     {"border", MeshKind::Border},   {"chevron", MeshKind::Chevron},
                                                     {"ring", MeshKind::Ring}};
  for (const auto& [name, kind] : shapes) EXPECT_EQ(SceneDrawList::MeshOf(name), kind) << name;
  const std::pair<const char*, DecalKind> marks[] = {{"stone", DecalKind::Stone}, {"dot", DecalKind::Dot},
                                                     {"circle", DecalKind::Circle}, {"bars", DecalKind::Bars},
                                                     {"diamond", DecalKind::Diamond}, {"cross", DecalKind::Cross}};
  for (const auto& [name, kind] : marks) EXPECT_EQ(SceneDrawList::DecalOf(name), kind) << name;
  // Cleared so that the message found below can only come from the call in between.
  eng::Log::Clear();
  // An unknown name falls back to the cube and is logged. What was already reported is remembered
  // beyond the call, so this name must not be asked for earlier in the same process, or the
  // message would be missing here.
  EXPECT_EQ(SceneDrawList::MeshOf("teapot"), MeshKind::Cube);
  EXPECT_TRUE(eng::Log::Contains("unknown mesh \"teapot\""));
  eng::Log::Clear();
  SceneDrawList::MeshOf("teapot");
  EXPECT_FALSE(eng::Log::Contains("teapot"));  // said once
}

TEST(SceneDrawList, TheCameraAndTheLightsThatAreOn) {
  eng::Scene s;
  eng::GameObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->SetLocalPosition({1, 2, 3});
  cam->AddComponent<eng::Camera>()->fieldOfView = 50;
  eng::GameObject* sun = s.CreateObject("sun");
  // A turn of 90 degrees about x takes the light's forward way, +z, to straight down, hence the -1
  // expected in y.
  sun->SetLocalRotation(eng::Quat::Euler(90, 0, 0));
  sun->AddComponent<eng::Light>()->intensity = 0.8f;
  // Two ways for a light to be off, a disabled component here and an inactive object below. Only
  // the sun may remain.
  s.CreateObject("off")->AddComponent<eng::Light>()->SetEnabled(false);
  eng::GameObject* hidden = s.CreateObject("hidden");
  hidden->AddComponent<eng::Light>();
  hidden->SetActive(false);

  DrawList list;
  SceneDrawList::Build(s, list);
  ASSERT_TRUE(list.camera.valid);
  EXPECT_EQ(list.camera.position, (eng::Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(list.camera.fieldOfView, 50);
  ASSERT_EQ(list.lights.size(), 1u);
  EXPECT_NEAR(list.lights[0].direction.y, -1, 1e-6);  // turned down from +z
  EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.8f);
}

TEST(SceneDrawList, ABurstIsTheSameEveryTimeItIsDrawnAndGoneWhenOver) {
  eng::Scene s;
  eng::GameObject* fx = s.CreateObject("siwan");
  fx->SetLocalPosition({3, 0.7f, -2});
  auto* ps = fx->AddComponent<eng::ParticleSystem>();
  ps->count = 12;
  s.Step(1.0f / 60);
  ps->Play();
  // Six steps of 1/60 bring the burst to about 0.1 s, so a particle may be at most a tenth of its
  // speed away.
  for (int i = 0; i < 6; ++i) s.Step(1.0f / 60);

  DrawList a, b;
  SceneDrawList::Build(s, a);
  // No step lies between the two reads, so any difference would come from the reading itself, such
  // as a fresh random number for each draw.
  SceneDrawList::Build(s, b);
  EXPECT_EQ(a.particlesPlaying, 1);
  const auto& pa = a.meshes[int(MeshKind::Cube)];
  const auto& pb = b.meshes[int(MeshKind::Cube)];
  ASSERT_EQ(pa.size(), 12u);
  for (size_t i = 0; i < pa.size(); ++i) {
    // Compared as bytes, so even a difference in the last bit of a float fails.
    EXPECT_EQ(std::memcmp(&pa[i], &pb[i], sizeof(Instance)), 0) << i;
    // Flying out from the effect's place, not far yet.
    float dx = pa[i].position[0] - 3, dz = pa[i].position[2] + 2;
    // Only the distance along the ground is measured; height is left out. The small margin is for
    // rounding.
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), ps->speed * ps->time() + 1e-4f);
  }
  // The pieces spread: not all on one spot.
  EXPECT_NE(pa[0].position[0], pa[1].position[0]);

  // Sixty more steps take the time to about 1.1 s, past the end of the burst.
  for (int i = 0; i < 60; ++i) s.Step(1.0f / 60);
  // The same list is filled again, so this also shows that Build clears what an earlier call left
  // in it.
  SceneDrawList::Build(s, a);
  EXPECT_EQ(a.particlesPlaying, 0);
  EXPECT_TRUE(a.meshes[int(MeshKind::Cube)].empty());
}

TEST(SceneDrawList, TheInterfaceInDrawingOrderWithGreyedButtons) {
  eng::Scene s;
  s.SetScreenSize(1000, 2000);
  eng::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* panel = s.CreateObject("panel", canvas);
  // Half scale about the middle of a 1000 x 2000 screen gives 500 x 1000, starting at (1000 - 500)
  // / 2 = 250 and (2000 - 1000) / 2 = 500, the rectangle expected below.
  panel->SetLocalScale({0.5f, 0.5f, 1});
  panel->AddComponent<eng::UIImage>()->color = {1, 0, 0, 1};
  eng::GameObject* btn = s.CreateObject("nextbtn", panel);
  btn->AddComponent<eng::UIImage>()->color = {0, 0, 1, 1};
  btn->AddComponent<eng::UIButton>()->interactable = false;
  auto* label = s.CreateObject("label", btn)->AddComponent<eng::UIText>();
  label->text = "第1关";
  label->fontSize = 40;
  auto* empty = s.CreateObject("empty", panel)->AddComponent<eng::UIText>();
  empty->text = "";

  DrawList list;
  SceneDrawList::Build(s, list);
  // Panel, button, label: a parent comes before its children, so that what is drawn later lies on
  // top.
  ASSERT_EQ(list.ui.size(), 3u);  // an empty text draws nothing
  EXPECT_EQ(list.ui[0].kind, UIDraw::Kind::Rect);
  EXPECT_EQ(list.ui[0].color, (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(list.ui[0].rect, (eng::Rect{250, 500, 500, 1000}));
  EXPECT_LT(list.ui[1].color.a, 1);  // greyed
  // The button's own colour is pure blue, so any red in the entry must come from the greying.
  EXPECT_GT(list.ui[1].color.r, 0);
  EXPECT_EQ(list.ui[2].kind, UIDraw::Kind::Text);
  EXPECT_EQ(list.ui[2].text, "第1关");
  EXPECT_FLOAT_EQ(list.ui[2].pixelSize, 20);  // 40 canvas units at half scale
}

// The effects are read from what the scene holds, so a board in a given state
// always looks the same.
struct Board {
  eng::Scene s;
  // Both pointers lead into the scene above and are good only as long as this board lives.
  eng::GameObject* group = nullptr;
  CubeGrounp* motion = nullptr;
  // A group of two cubes in cells (0, 0) and (0, 1), a blocker in (0, 2) and
  // a bystander in (1, 2).
  Board() {
    group = s.CreateObject("cubegroup");
    motion = group->AddComponent<CubeGrounp>();
    setup::DrawAsGroup(*group);
    Piece(s, "rightcube", {0, 0, 0}, group);
    Piece(s, "rightcube", {1, 0, 0}, group);
    Piece(s, "wall", {2, 0, 0})->SetMesh("wall");
    // Columns run along +x and rows along -z, so (2, 0, -1) is row 1, column 2: beside the
    // blocker, but off the way of the group, which lies in row 0.
    Piece(s, "wall", {2, 0, -1})->SetMesh("wall");
  }
  // The walls come in the order they were made: 0 is the blocker, 1 the bystander.
  const Instance& Wall(const DrawList& l, int i) const { return l.meshes[int(MeshKind::Wall)][i]; }
};

TEST(SceneDrawListEffects, AStopPushingAGroupOutOfItsCellsSquashesItAndLightsWhatStoppedIt) {
  struct Case {
    const char* what;
    float offset;  // of the group along +x
    bool sliding, bumping;
  };
  const Case cases[] = {
      {"at rest", 0, false, false},
      {"pushed a little into the blocker", 0.09f, false, true},
      {"pushed all the way", SceneDrawList::kNudge, false, true},
      {"sliding between cells", 0.4f, true, false},
  };
  for (const Case& c : cases) {
    Board b;
    b.group->SetLocalPosition({c.offset, 0, 0});
    b.motion->ismove = c.sliding;
    b.motion->movedirection = {1, 0, 0};
    // The trigger flag is set for a slide as well as for a bump; ismove is what tells the two
    // apart. With both off the group is at rest.
    b.motion->istrigger = c.sliding || c.bumping;
    DrawList l;
    SceneDrawList::Build(b.s, l);
    const auto& cubes = l.meshes[int(MeshKind::Cube)];
    ASSERT_EQ(cubes.size(), 3u) << c.what << ": two cubes and the bridge between them";
    // A cube in a group rests at this scale rather than at 1, so squash and stretch are measured
    // from it.
    const float rest = SceneDrawList::kGroupInset;
    if (c.bumping) {
      // Thinner along the push and wider across it, as a soft body pressed against something would
      // be.
      EXPECT_LT(cubes[0].scale[0], rest) << c.what;  // flattened against the blocker
      EXPECT_GT(cubes[0].scale[2], rest) << c.what;
      EXPECT_GT(b.Wall(l, 0).emission[0], 0.1f) << c.what;
      // The glow follows how far the group is pushed. At an offset of 0.09 only the 0.1 above has
      // to be passed and this bound is 0; at the full kNudge the glow must be over 0.5.
      EXPECT_GT(b.Wall(l, 0).emission[0], c.offset < SceneDrawList::kNudge ? 0 : 0.5f) << c.what;
    } else {
      // Covers rest and sliding. A sliding group is 0.4 out of its cells as well, so an offset
      // alone must not light the wall ahead.
      EXPECT_FLOAT_EQ(b.Wall(l, 0).emission[0], 0) << c.what;
    }
    if (c.sliding) {
      EXPECT_GT(cubes[0].scale[0], rest) << c.what;  // long along the way
    }
    if (!c.sliding && !c.bumping) {
      EXPECT_FLOAT_EQ(cubes[0].scale[0], rest) << c.what;
    }
    EXPECT_FLOAT_EQ(b.Wall(l, 1).emission[0], 0) << c.what << ": the bystander";
  }
}

TEST(SceneDrawListEffects, TheBorderBandsAreDrawnAsTheLowRim) {
  eng::Scene s;
  eng::GameObject* map = s.CreateObject("Map");
  for (const char* band : {"TopWall", "LeftWall", "RightWall", "BottomWall"}) {
    eng::GameObject* o = s.CreateObject(band, map);
    // The mark sits on the band, not on the wall in it. The pieces keep the mesh name "wall", and
    // the reader draws them as the border because of their parent.
    setup::DrawAsRim(*o);
    Piece(s, "wall", {0, 0, 0}, o)->SetMesh("wall");
  }
  // The same mesh under a parent without the mark, to show that the name alone does not make a
  // rim.
  Piece(s, "wall", {0, 0, 0}, s.CreateObject("Grounds", map))->SetMesh("wall");
  DrawList l;
  SceneDrawList::Build(s, l);
  EXPECT_EQ(l.meshes[int(MeshKind::Border)].size(), 4u);
  EXPECT_EQ(l.meshes[int(MeshKind::Wall)].size(), 1u);  // a wall on the board stays a raised block
  // The rim takes its colour from this constant; the test sets none on the material.
  EXPECT_EQ(l.meshes[int(MeshKind::Border)][0].color[0], SceneDrawList::kBorderColor.r);
}

// A burst's effects at a time after it started: what is drawn, and when it is over.
TEST(SceneDrawListEffects, ABlastFlashesAndThrowsARingACubesDeathPopsAndACrushFlattens) {
  struct Case {
    const char* what;
    // The number of particles is the only thing that differs between a blast and a cube's death
    // here: 48 brings a flash and a ring, 24 a ring alone.
    int particles;
    bool besideAMovingWall, wallMoving;
    float at;  // seconds after the burst started
    // The counts expected at that time. At 0.3 s the ring of a blast is still there while that of
    // a death is gone, so the two last for different times.
    size_t flashes, rings, flattened;
  };
  const Case cases[] = {
      {"a blast at its start", 48, false, false, 0.05f, 1, 1, 0},
      {"a blast once its flash is over", 48, false, false, 0.3f, 0, 1, 0},
      {"a blast over", 48, false, false, 0.6f, 0, 0, 0},
      {"a cube's death", 24, false, false, 0.1f, 0, 1, 0},
      {"a cube's death, over", 24, false, false, 0.3f, 0, 0, 0},
      {"a cube run over by a moving wall", 24, true, true, 0.1f, 0, 1, 1},
      {"a cube that ran into a wall at rest", 24, true, false, 0.1f, 0, 1, 0},
  };
  for (const Case& c : cases) {
    eng::Scene s;
    eng::GameObject* fx = s.CreateObject("deathEffect");
    fx->SetLocalPosition({3, 0.7f, -2});
    // The particle system is on a child without an offset of its own, so the effects have to use
    // its world place, which comes from the parent.
    auto* ps = s.CreateObject("siwan", fx)->AddComponent<eng::ParticleSystem>();
    ps->count = c.particles;
    // Only the particle system is advanced, in sixtieths of a second, until it reaches the wanted
    // time or ends: 0.05 s takes three updates. The margin of 1e-6 keeps rounding in the sum from
    // adding one more. The scene itself is not stepped, so no component changes the wall group's
    // state meanwhile.
    ps->Play();
    while (ps->isPlaying() && ps->time() + 1e-6f < c.at) ps->Update(1.0f / 60);
    if (c.besideAMovingWall) {
      eng::GameObject* g = s.CreateObject("wallmovegroup");
      g->AddComponent<WallGroupMove>()->ismove = c.wallMoving;
      setup::DrawAsCrusher(*g);
      // The wall stands 0.8 from the burst in the same row. With the movewall mesh it is counted
      // under a kind of its own and does not disturb the counts below.
      Piece(s, "movewall", {2.2f, 0, -2}, g)->SetMesh("movewall");
    }
    DrawList l;
    SceneDrawList::Build(s, l);
    EXPECT_EQ(l.meshes[int(MeshKind::Sphere)].size(), c.flashes) << c.what;
    EXPECT_EQ(l.meshes[int(MeshKind::Ring)].size(), c.rings) << c.what;
    size_t flat = 0;
    // The flattened cube shares its list with the burst's particles and is told from them by its
    // shape: under 0.2 high and more than 1 wide.
    for (const Instance& i : l.meshes[int(MeshKind::Cube)]) flat += i.scale[1] < 0.2f && i.scale[0] > 1;
    EXPECT_EQ(flat, c.flattened) << c.what;
  }
}

TEST(SceneDrawListEffects, TheCubesABlastTakesPopNoRingsOfTheirOwn) {
  eng::Scene s;
  auto burst = [&](eng::Vec3 at, int count) {
    eng::GameObject* fx = s.CreateObject("deathEffect");
    fx->SetLocalPosition(at);
    auto* ps = fx->AddComponent<eng::ParticleSystem>();
    ps->count = count;
    ps->Play();
    // At 0.05 s a burst of either size still shows its ring when it stands alone, so a missing one
    // is due to the blast nearby.
    ps->Update(0.05f);
  };
  burst({3, 0.7f, -2}, 48);
  burst({4, 0.7f, -2}, 24);  // beside the bomb
  burst({8, 0.7f, -2}, 24);  // far away
  DrawList l;
  SceneDrawList::Build(s, l);
  // One ring for the blast and one for the burst 5 away. The burst 1 away is taken as the blast's
  // own victim and gets none.
  EXPECT_EQ(l.meshes[int(MeshKind::Ring)].size(), 2u);
}

TEST(SceneDrawListEffects, AWonLevelThrowsConfettiUntilItsPanelShowsTheSameForTheSameTime) {
  eng::Scene s;
  eng::GameObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>();
  // A tile is counted under its own kind, so whatever turns up among the quads is confetti.
  Piece(s, "ground", {0, -1, 0})->SetMesh("tile");
  eng::GameObject* controller = s.CreateObject("GameManage");
  auto* game = controller->AddComponent<GameManage>();
  setup::DrawAsCelebration(*controller);
  DrawList before, a, b;
  SceneDrawList::Build(s, before);
  EXPECT_TRUE(before.meshes[int(MeshKind::Quad)].empty());
  // The call waiting to show the next level is what marks the level as won. The scene is never
  // stepped afterwards, so the call stays pending and both reads see the same moment.
  game->Invoke("ShowNextLevel", 1.0f);
  SceneDrawList::Build(s, a);
  SceneDrawList::Build(s, b);
  ASSERT_FALSE(a.meshes[int(MeshKind::Quad)].empty());
  ASSERT_EQ(a.meshes[int(MeshKind::Quad)].size(), b.meshes[int(MeshKind::Quad)].size());
  for (size_t i = 0; i < a.meshes[int(MeshKind::Quad)].size(); ++i)
    EXPECT_EQ(std::memcmp(&a.meshes[int(MeshKind::Quad)][i], &b.meshes[int(MeshKind::Quad)][i], sizeof(Instance)), 0);
}

}  // namespace

namespace {

// Cubes of one group are bridged where they touch; where two groups touch,
// even of the same way, the seam stays.
TEST(SceneDrawListGroups, AGroupIsJoinedAndTwoTouchingGroupsKeepTheirSeam) {
  eng::Scene s;
  // The group stays at the origin, so the cells given are world places too.
  auto group = [&](std::initializer_list<eng::Vec3> cells) {
    eng::GameObject* g = s.CreateObject("cubegroup");
    g->AddComponent<CubeGrounp>();
    setup::DrawAsGroup(*g);
    for (const eng::Vec3& c : cells) Piece(s, "rightcube", c, g);
  };
  group({{0, 0, 0}, {1, 0, 0}});                          // a pair
  group({{2, 0, 0}});                                     // touches the pair, a group of its own
  group({{5, 0, 0}, {6, 0, 0}, {5, 0, 1}, {6, 0, 1}});    // a square
  Piece(s, "rightcube", {9, 0, 0});                       // a cube in no group
  Piece(s, "rightcube", {10, 0, 0});
  DrawList l;
  SceneDrawList::Build(s, l);
  std::vector<std::pair<float, float>> bridges;
  // A bridge is told from a cube by being thin, under 0.5 along x or z. It is noted by its middle
  // on the ground.
  for (const Instance& i : l.meshes[int(MeshKind::Cube)])
    if (i.scale[0] < 0.5f || i.scale[2] < 0.5f) bridges.push_back({i.position[0], i.position[2]});
  std::sort(bridges.begin(), bridges.end());
  // The pair has one bridge, at x = 0.5, and the square one for each of its four sides. There is
  // none at 1.5, where the pair meets the other group, and none at 9.5 between the two loose
  // cubes.
  const std::vector<std::pair<float, float>> want = {{0.5f, 0}, {5, 0.5f}, {5.5f, 0}, {5.5f, 1}, {6, 0.5f}};
  EXPECT_EQ(bridges, want);
  // Nine cubes, 2 + 1 + 4 + 2, and five bridges: the bridges are added and no cube is dropped for
  // them.
  EXPECT_EQ(l.meshes[int(MeshKind::Cube)].size(), 9u + want.size());
}

// The kept reader follows the scene: what changes is read again, what comes
// or goes is found, and a read of an unchanged scene says so.
TEST(SceneDrawListKept, EachChangeToWhatIsDrawnIsSeenAndNothingElse) {
  eng::Scene s;
  eng::GameObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>();
  eng::MeshRenderer* cube = Piece(s, "cube", {0, 0, 0});
  eng::MeshRenderer* tile = Piece(s, "tile", {0, -1, 0});
  tile->SetMesh("tile");
  eng::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::UIText* label = s.CreateObject("label", canvas)->AddComponent<eng::UIText>();
  label->text = "5";
  // Set by the case that adds a piece and used by later ones, so the cases depend on their order.
  eng::GameObject* added = nullptr;

  SceneDrawList reader;
  EXPECT_TRUE(reader.Read(s)) << "the first read";
  struct Case {
    const char* what;
    std::function<void()> change;
    // What Read must return; the counts after it are the cubes and spheres drawn once the change
    // is made.
    bool changed;
    size_t cubes, spheres;
  };
  // Each case starts from what the one before left. A move of a hidden cube changes nothing drawn,
  // so Read must say false, yet the new place has to appear when the cube is shown again.
  const Case cases[] = {
      {"nothing", [] {}, false, 1, 0},
      {"a cube moved", [&] { cube->gameObject()->SetLocalPosition({1, 0, 0}); }, true, 1, 0},
      {"a colour", [&] { cube->EditMaterial().color = {0.5f, 0.5f, 0.5f, 1}; }, true, 1, 0},
      {"a text", [&] { label->text = "4"; }, true, 1, 0},
      {"a text's colour", [&] { label->color = {1, 0, 0, 1}; }, true, 1, 0},
      {"a text moved", [&] { label->gameObject()->SetLocalPosition({10, 0, 0}); }, true, 1, 0},
      {"and moved again", [&] { label->gameObject()->SetLocalPosition({20, 0, 0}); }, true, 1, 0},
      {"the same text again", [&] { label->text = "4"; }, false, 1, 0},
      {"a panel hidden", [&] { canvas->SetActive(false); }, true, 1, 0},
      {"a piece added", [&] { added = Piece(s, "bomb", {3, 0, 0})->gameObject(); }, true, 2, 0},
      {"its mesh renamed", [&] { added->GetComponent<eng::MeshRenderer>()->SetMesh("sphere"); }, true, 1, 1},
      // A move reads only the place; a change of the look with it, in either order, is still read.
      {"moved and recoloured", [&] {
         cube->gameObject()->SetLocalPosition({2, 0, 0});
         cube->EditMaterial().color = {0.2f, 0.5f, 0.5f, 1};
       }, true, 1, 1},
      {"recoloured and moved", [&] {
         cube->EditMaterial().color = {0.7f, 0.5f, 0.5f, 1};
         cube->gameObject()->SetLocalPosition({1, 0, 0});
       }, true, 1, 1},
      {"made invisible", [&] { cube->SetVisible(false); }, true, 0, 1},
      {"moved while hidden", [&] { cube->gameObject()->SetLocalPosition({4, 0, 0}); }, false, 0, 1},
      {"shown where it went", [&] { cube->SetVisible(true); }, true, 1, 1},
      {"hidden again", [&] { cube->SetVisible(false); }, true, 0, 1},
      {"destroyed", [&] {
         s.Destroy(added);
         s.Step(1.0f / 60);
       }, true, 0, 0},
      {"nothing again", [] {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    // A copy, since the next Read changes the reader's own list.
    const std::array<uint64_t, kMeshKinds> before = reader.list().versions;
    c.change();
    EXPECT_EQ(reader.Read(s), c.changed) << c.what;
    const DrawList& l = reader.list();
    EXPECT_EQ(l.meshes[int(MeshKind::Cube)].size(), c.cubes) << c.what;
    EXPECT_EQ(l.meshes[int(MeshKind::Sphere)].size(), c.spheres) << c.what;
    // No case touches the tile, so its version must stay the same even when other kinds change. A
    // version that moved would tell the user of the list to send that kind again.
    EXPECT_EQ(l.versions[int(MeshKind::Tile)], before[int(MeshKind::Tile)]) << c.what << ": the floor is not sent again";
    if (!c.changed) {
      EXPECT_EQ(l.versions, before) << c.what;
    }
    DrawList whole;
    SceneDrawList::Build(s, whole);
    for (int m = 0; m < kMeshKinds; ++m) {
      // Stops here on unequal sizes, because the comparison below reads as many bytes from both
      // lists. It also demands the same order of instances, not just the same set.
      ASSERT_EQ(l.meshes[m].size(), whole.meshes[m].size()) << c.what << ", kind " << m;
      EXPECT_EQ(std::memcmp(l.meshes[m].data(), whole.meshes[m].data(), l.meshes[m].size() * sizeof(Instance)), 0)
          << c.what << ": the kept read is the whole read, kind " << m;
    }
  }
}

}  // namespace

namespace {

bool SameMeshes(const DrawList& a, const DrawList& b, std::string& what) {
  for (int m = 0; m < kMeshKinds; ++m) {
    const auto& x = a.meshes[m];
    const auto& y = b.meshes[m];
    // Sizes come first, so that one index is good for both lists in the loop below.
    if (x.size() != y.size()) {
      what = "kind " + std::to_string(m) + ": " + std::to_string(x.size()) + " against " + std::to_string(y.size());
      return false;
    }
    for (size_t i = 0; i < x.size(); ++i)
      if (std::memcmp(&x[i], &y[i], sizeof(Instance)) != 0) {
        what = "kind " + std::to_string(m) + ", instance " + std::to_string(i);
        return false;
      }
  }
  if (a.lights.size() != b.lights.size()) {
    what = "lights: " + std::to_string(a.lights.size()) + " against " + std::to_string(b.lights.size());
    return false;
  }
  // Of a light only the intensity is compared, which is why the tree test gives one of its two
  // lamps a value of its own.
  for (size_t i = 0; i < a.lights.size(); ++i)
    if (a.lights[i].intensity != b.lights[i].intensity) {
      what = "light " + std::to_string(i);
      return false;
    }
  return a.particlesPlaying == b.particlesPlaying && a.ui == b.ui;
}

}  // namespace

// Each change of the tree is read where it happened, and what the kept reader
// holds after it is what a whole read finds: parts come, go, move, switch off
// and on, in the middle of their parent's children as well as at the end,
// also several at once, or come and go within one frame.
TEST(SceneDrawListKept, AChangeOfTheTreeIsReadWhereItHappened) {
  eng::Scene s;
  // The cases reach groups by index: 0 is the pair, 1 the group called middle, 2 the single cube.
  // The helper below adds each new group at the end, so these indices hold as long as nothing is
  // taken from the front.
  std::vector<eng::GameObject*> groups;
  auto group = [&](std::initializer_list<eng::Vec3> cells, eng::GameObject* parent = nullptr) {
    eng::GameObject* g = s.CreateObject("cubegroup", parent);
    g->AddComponent<CubeGrounp>();
    setup::DrawAsGroup(*g);
    for (const eng::Vec3& c : cells) Piece(s, "rightcube", c, g);
    groups.push_back(g);
    return g;
  };
  eng::GameObject* board = s.CreateObject("Grounds");
  for (int x = 0; x < 4; ++x) Piece(s, "tile", {float(x), -1, 0}, board);
  group({{0, 0, 0}, {1, 0, 0}}, board);
  eng::GameObject* middle = group({{0, 0, 2}, {1, 0, 2}, {0, 0, 3}}, board);
  group({{3, 0, 0}}, board);
  eng::GameObject* holder = s.CreateObject("holder", board);  // nothing drawn in it yet
  eng::MeshRenderer* wall = Piece(s, "wall", {5, 0, 5}, board);
  eng::GameObject* lamp = s.CreateObject("lamp", board);
  lamp->AddComponent<eng::Light>();
  s.CreateObject("lamp", board)->AddComponent<eng::Light>()->intensity = 0.5f;
  eng::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<eng::Canvas>();
  s.CreateObject("label", canvas)->AddComponent<eng::UIText>()->text = "3";
  // The burst starts playing at once, and its eight particles are drawn under whichever parent is
  // given, or at the top of the scene for a null parent.
  auto burst = [&](eng::Vec3 at, eng::GameObject* parent) {
    eng::GameObject* fx = s.CreateObject("deathEffect", parent);
    fx->SetLocalPosition(at);
    auto* ps = fx->AddComponent<eng::ParticleSystem>();
    ps->count = 8;
    ps->Play();
    return fx;
  };

  SceneDrawList kept;
  DrawList whole;
  std::string what;
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a piece made at the top", [&] { Piece(s, "bomb", {7, 0, 0}); }},
      {"a cube joins a group", [&] { Piece(s, "rightcube", {2, 0, 0}, groups[0]); }},
      {"a cube of a group dies, a burst and a sound come", [&] {
         // The second of three cubes, so the gap opens inside the group while the burst and the
         // sound are added at the end of the board.
         s.Destroy(middle->child(1));
         burst({1, 0, 2}, board);
         s.CreateObject("sound", board);
       }},
      {"a light goes, and the burst that came", [&] {
         s.Destroy(lamp);
         // The case before added a burst and then a sound to the board, so the burst is the last
         // child but one.
         s.Destroy(board->child(board->childCount() - 2));
       }},
      {"a burst and a sound come, nothing drawn goes", [&] {
         burst({2, 0, 2}, middle);
         s.CreateObject("sound", board);
       }},
      {"a hidden piece goes", [&] {
         eng::MeshRenderer* hidden = Piece(s, "sphere", {6, 0, 6}, board);
         hidden->SetVisible(false);
         s.Step(1.0f / 60);
         // An extra step and read, so that the kept reader already knows the piece as a hidden one
         // when it is destroyed. Without them it would never have met it.
         kept.Read(s);
         s.Destroy(hidden->gameObject());
       }},
      {"a part in the middle switched off", [&] { middle->SetActive(false); }},
      {"and on again", [&] { middle->SetActive(true); }},
      {"a group copied", [&] { s.Instantiate(*groups[0], board, {0, 0, 6}); }},
      {"a cube moves to another group", [&] { groups[2]->child(0)->SetParent(groups[0], true); }},
      {"two pieces put in the holder that held nothing", [&] {
         Piece(s, "sphere", {4, 0, 4}, holder);
         Piece(s, "sphere", {4, 0, 5}, holder);
       }},
      {"a mesh switched off and one taken away", [&] {
         wall->SetEnabled(false);
         // Only the renderer is taken away. The object stays in the group as a child with nothing
         // to draw.
         groups[0]->child(0)->RemoveComponent(groups[0]->child(0)->GetComponent<eng::MeshRenderer>());
       }},
      {"made and gone in one frame", [&] {
         eng::GameObject* g = group({{8, 0, 8}}, board);
         s.Destroy(g);
         // The helper has put the destroyed group in the list; it is taken out so that no pointer
         // to it is left there.
         groups.pop_back();
       }},
      {"several groups die at once, new ones come in their place", [&] {
         // The entries of these two groups stay in the list but lead nowhere from here on, so no
         // later case may use indices 1 and 2. The last cube of group 2 has already moved to group
         // 0.
         s.Destroy(groups[1]);
         s.Destroy(groups[2]);
         group({{0, 0, 9}, {1, 0, 9}}, board);
         burst({0, 0, 9}, nullptr);
       }},
      {"the whole board goes", [&] { s.Destroy(board); }},
      {"a text added", [&] { s.CreateObject("more", canvas)->AddComponent<eng::UIText>()->text = "7"; }},
  };
  // The first read takes in the whole scene. It has to come before the cases, so that each of them
  // tests an update and not a first read.
  kept.Read(s);
  for (const Case& c : cases) {
    c.change();
    // One step for each case, and then both reads at the same moment. A step between the reads
    // would move the particles and make them differ.
    s.Step(1.0f / 60);
    kept.Read(s);
    SceneDrawList::Build(s, whole);
    EXPECT_TRUE(SameMeshes(kept.list(), whole, what)) << c.what << ": " << what;
  }
}

// The kept reader reads again only what the scene's marks and the looks name;
// frame for frame through the opening drop and play (slides, bumps, deaths,
// bursts) it holds what a whole read finds, and so does a second kept reader
// that reads only every third frame, whose marks the first one takes.
TEST(SceneDrawListKept, WhatIsReadAgainIsWhatAWholeReadFindsFrameForFrame) {
  eng::Log::SetEcho(false);
  std::unique_ptr<eng::Scene> scene = BuildFrameBenchScene();
  PlayWatcher watcher(*scene);
  SceneDrawList kept, seldom;
  DrawList whole;
  std::string what;
  int dropFrames = 0;
  for (int i = 0; i < 900; ++i) {
    // A tap every 25 frames once play is open. The first number runs through 0, 3, ... 18 and the
    // second through 5 to 15: at frame 100 the cell is (12, 9), at frame 200 (3, 13). Cycles of 7
    // and 11 repeat only after 77 taps, and 900 frames hold at most 36, so no cell is tapped
    // twice.
    if (watcher.playOpen() && i % 25 == 0)
      scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, (i / 25) * 3 % 21, 5 + i / 25 % 11));
    // Counted before the step, so these are the frames that began with play still closed.
    dropFrames += watcher.playOpen() ? 0 : 1;
    scene->Step(1.0f / 60);
    watcher.Check();
    // Emptied each frame, so that the sounds of 900 frames do not pile up.
    eng::AudioLog::Instance().Clear();
    kept.Read(*scene);
    SceneDrawList::Build(*scene, whole);
    ASSERT_TRUE(SameMeshes(kept.list(), whole, what)) << "frame " << i << ", " << what;
    if (i % 3 == 0) {
      // This reader has to catch up on three frames at once, after the other has already read each
      // of them. It would fall behind if a read by one reader used up the changes meant for both.
      seldom.Read(*scene);
      ASSERT_TRUE(SameMeshes(seldom.list(), whole, what)) << "frame " << i << " (every third), " << what;
    }
  }
  // The two bounds show that the run covered both parts. Without them a scene that never opened,
  // or opened at once, would pass with half of it untested.
  EXPECT_GT(dropFrames, 10) << "the opening drop was played";
  EXPECT_LT(dropFrames, 900) << "and play after it";
}
