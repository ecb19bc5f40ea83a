/*
 * Puts a small board together by hand for tests, without the game's own level start. The
 * constructor makes the piece templates and a bare scene; Build then copies templates into the
 * cells, enters each cell in the board's map and has the groups formed. After that a test queues a
 * tap, steps frames and reads the result through the lookups or as text. GameData is shared
 * between tests, so it is reset at both ends.
 */
#include "support/BoardFixture.h"

#include <string>

#include "board/LocalData.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "flow/GameData.h"

namespace {

// Cells are one unit apart, so the 0.96 box leaves a gap of 0.04 between neighbours.
std::unique_ptr<eng::GameObject> Piece(const char* name, const char* tag) {
  auto o = std::make_unique<eng::GameObject>(name);
  o->tag = tag;
  o->layer = eng::layers::kDefault;
  o->AddComponent<eng::BoxCollider>()->size = {0.96f, 0.96f, 0.96f};
  return o;
}

std::unique_ptr<eng::GameObject> Cube(const char* name, const char* tag) {
  auto o = Piece(name, tag);
  o->AddComponent<CubeClick>();
  return o;
}

// Scene-less objects cannot take children, so trees are put together in a
// scratch scene and copied out.
// `mark` goes into the particle count, so a test can tell which effect was made.
std::unique_ptr<eng::GameObject> Effect(int mark) {
  // The returned clone belongs to the caller and outlives this scratch scene, which goes when the
  // function ends.
  eng::Scene tmp;
  eng::GameObject* e = tmp.CreateObject("effect");
  tmp.CreateObject("siwan", e)->AddComponent<eng::ParticleSystem>()->count = mark;
  return e->CloneTree();
}

}  // namespace

BoardFixture::BoardFixture() {
  GameData::GetInstance()->Reset();
  board.isplayaction = false;
  board.wallmovegroup = nullptr;
  eng::Haptics::Instance().ClearRecord();

  leftcube = Cube("leftcube", "Left");
  upcube = Cube("upcube", "Up");
  rightcube = Cube("rightcube", "Right");
  downcube = Cube("downcube", "Down");
  wallcube = Piece("wall", "Wall");
  wallcube->AddComponent<WallMove>();
  // Tagged like a wall but without WallMove, because border pieces are never entered in the
  // board's map and have no cell to be told.
  border = Piece("wall", "Wall");
  bomb = Piece("bomb", "Untagged");
  bomb->AddComponent<Bomb>();
  wallmovegroup = std::make_unique<eng::GameObject>("wallmovegroup");
  wallmovegroup->AddComponent<WallGroupMove>();
  deathSound = std::make_unique<eng::GameObject>("deathsound");

  // The moving wall carries its four arrow markers, hidden.
  {
    eng::Scene tmp;
    eng::GameObject* w = tmp.CreateObject("movewall");
    for (const char* name : {"leftarrow", "uparrow", "rightarrow", "downarrow"})
      tmp.CreateObject(name, w)->SetActive(false);
    movewallcube = w->CloneTree();
  }
  movewallcube->tag = "Wall";
  movewallcube->AddComponent<eng::BoxCollider>()->size = {0.96f, 0.96f, 0.96f};
  auto* wm = movewallcube->AddComponent<WallMove>();
  // The markers are looked up in the clone, because those of the scratch scene are gone by now.
  wm->leftarrow = movewallcube->FindChild("leftarrow");
  wm->uparrow = movewallcube->FindChild("uparrow");
  wm->rightarrow = movewallcube->FindChild("rightarrow");
  wm->downarrow = movewallcube->FindChild("downarrow");

  auto& res = eng::Resources::Instance();
  res.AddTemplate("Prefabs/cubegroup", std::make_unique<eng::GameObject>("cubegroup"));
  // Marks follow the order of the list: death_01 gets 1, wall_death 5 and bomb_death 6. Reordering
  // the paths changes the numbers.
  int mark = 0;
  for (const char* path : {"animation/death_01", "animation/death_02", "animation/death_03", "animation/death_04",
                           "animation/wall_death", "animation/bomb_death"})
    res.AddTemplate(path, Effect(++mark));

  game = scene.CreateObject("Game");
  manage = game->AddComponent<GameManage>();
  // Its start would build a shipped level over this board; the win test only
  // needs it to be there.
  manage->SetEnabled(false);
  mapObj = scene.CreateObject("Map", game);
  scripts = mapObj->AddComponent<MapScripts>();
  grounds = scene.CreateObject("Grounds", mapObj);
  manage->map = mapObj;
  scripts->grounds = grounds;

  camera = scene.CreateObject("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<eng::Camera>();
  camera->SetLocalEulerAngles({90, 0, 0});  // looking straight down, +z up the screen
}

BoardFixture::~BoardFixture() {
  GameData::GetInstance()->Reset();
  board.isplayaction = false;
}

void BoardFixture::Build(std::string_view level, BuildOptions options) {
  std::vector<std::string> lines = LocalData::SplitLines(level);
  ASSERT_GE(lines.size(), 2u) << "a level needs a header line and a row";
  const int rows = static_cast<int>(lines.size()) - 1;
  // The first cell of a row is a label, and the first row sets the width: h,3,0,5 gives three
  // columns. Later rows are cut at that width, and a shorter one leaves its last cells unset here.
  const int cols = static_cast<int>(LocalData::SplitCells(lines[1]).size()) - 1;

  wallGroup = scene.Instantiate(*wallmovegroup, grounds, {0, 0, 0});
  board.wallmovegroup = wallGroup;
  board.SetMap(rows, cols, mapObj);
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> cells = LocalData::SplitCells(lines[r + 1]);
    for (int c = 0; c + 1 < static_cast<int>(cells.size()) && c < cols; ++c) {
      const std::string& text = cells[c + 1];
      // stoi stops at the colon, so 6:3 gives 6 here and the code 5 + 3 = 8 in its case below. An
      // empty or non-numeric cell throws.
      const int first = std::stoi(text);
      int code = first;
      const eng::GameObject* tmpl = nullptr;
      switch (first) {
        case 1: tmpl = leftcube.get(); break;
        case 2: tmpl = upcube.get(); break;
        case 3: tmpl = rightcube.get(); break;
        case 4: tmpl = downcube.get(); break;
        case 5: tmpl = wallcube.get(); break;
        case 6:
          tmpl = movewallcube.get();
          code = 5 + std::stoi(text.substr(text.find(':') + 1));
          break;
        case 11: tmpl = bomb.get(); break;
        default: break;
      }
      eng::GameObject* piece = nullptr;
      if (tmpl) {
        // Columns run along +x and rows along -z, so row 2, column 3 stands at (3, 0, -2). Tap,
        // the border and the camera rely on the same layout.
        piece = scene.Instantiate(*tmpl, grounds, {static_cast<float>(c), 0, static_cast<float>(-r)});
        if (auto* cube = piece->GetComponent<CubeClick>()) {
          cube->SetSize(r, c);
          cube->sound = deathSound.get();
        }
        if (auto* wall = piece->GetComponent<WallMove>()) {
          wall->SetMoveTag(code);
          wall->SetSize(r, c);
        }
        if (auto* b = piece->GetComponent<Bomb>()) {
          b->SetSize(r, c);
          b->sound = deathSound.get();
        }
      }
      board.SetMapType(r, c, code, piece);
    }
  }
  // Groups are formed last, once the cells have their codes and pieces; any earlier, neighbours
  // not yet placed would be missed.
  board.StartSetCubeGroup();

  // One ring just outside the cells: 2 rows by 3 columns get 4 * 5 - 2 * 3 = 14 pieces.
  if (options.border) {
    for (int r = -1; r <= rows; ++r)
      for (int c = -1; c <= cols; ++c)
        if (r == -1 || r == rows || c == -1 || c == cols)
          scene.Instantiate(*border, grounds, {static_cast<float>(c), 0, static_cast<float>(-r)});
  }
  // Centres the view on the cells: 3 rows by 5 columns put the camera over x 2, z -1.
  camera->SetPosition({(cols - 1) * 0.5f, 30, -(rows - 1) * 0.5f});

  if (options.show) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if (eng::GameObject* p = board.mapgo[r][c]) p->SetActive(true);
  }
}

void BoardFixture::Clear() {
  for (eng::GameObject* g : grounds->children()) scene.Destroy(g);
  Frames();
}

void BoardFixture::Remove(int row, int col) {
  // Fetched first, because the cell is the way to the piece and Delcube takes it off the board.
  eng::GameObject* piece = At(row, col);
  board.Delcube(row, col);
  scene.Destroy(piece);
  Frames();
}

AudioManager* BoardFixture::AddSoundPlayer() {
  eng::GameObject* holder = scene.CreateObject("Audio");
  auto* player = holder->AddComponent<AudioManager>();
  auto source = [&](const char* name) {
    auto* src = scene.CreateObject(name, holder)->AddComponent<eng::AudioSource>();
    auto clip = std::make_shared<eng::AudioClip>();
    // Each clip carries its source's name, so the sounds can be told apart. Its samples are all
    // zero: it has a length but is silent.
    clip->name = name;
    clip->samples.assign(4410, 0.0f);
    src->clip = clip;
    return src;
  };
  player->deathSound = source("death");
  player->bombdeathSound = source("bombdeath");
  player->cubeclick = source("cubeclick");
  return player;
}

void BoardFixture::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) scene.Step(dt);
}

void BoardFixture::Run(float seconds, float dt) {
  // Rounds to the nearest frame count, since truncation could lose a frame to float error. One
  // second at 0.3 gives 3.33 and runs 3 frames; at 0.6 it gives 1.67 and runs 2.
  const int n = static_cast<int>(seconds / dt + 0.5f);
  Frames(n, dt);
}

void BoardFixture::Tap(int row, int col) {
  eng::Camera* cam = eng::Camera::Main(scene);
  ASSERT_NE(cam, nullptr);
  // Aims at the top face of the piece, half of its 0.96 box above the centre. The tap is only
  // queued, so frames have to be stepped before it has an effect.
  eng::Vec3 p = cam->WorldToScreenPoint({static_cast<float>(col), 0.48f, static_cast<float>(-row)});
  scene.input().QueueTap({p.x, p.y});
}

// Rows are parted by newlines, with none at the end and no labels. A moving wall is shown by its
// board code, so 6:3 in the level reads back as 8.
std::string BoardFixture::Codes() const {
  std::string out;
  for (int r = 0; r < board.maxrow; ++r) {
    if (r) out += '\n';
    for (int c = 0; c < board.maxcol; ++c) {
      if (c) out += ',';
      out += std::to_string(board.maptype[r][c]);
    }
  }
  return out;
}

// Null both for a cell off the board and for one without a piece. The lookups below pass that null
// on, so a test can probe any cell.
eng::GameObject* BoardFixture::At(int row, int col) const {
  if (!board.InBoard(row, col)) return nullptr;
  return board.mapgo[row][col];
}

CubeClick* BoardFixture::CubeAt(int row, int col) const {
  eng::GameObject* o = At(row, col);
  return o ? o->GetComponent<CubeClick>() : nullptr;
}

CubeGrounp* BoardFixture::GroupAt(int row, int col) const {
  CubeClick* c = CubeAt(row, col);
  return c ? c->group() : nullptr;
}

WallMove* BoardFixture::WallAt(int row, int col) const {
  eng::GameObject* o = At(row, col);
  return o ? o->GetComponent<WallMove>() : nullptr;
}

std::vector<CubeClick*> BoardFixture::Cubes() const {
  std::vector<CubeClick*> out;
  for (CubeClick* c : scene.FindObjectsOfType<CubeClick>(true))
    if (!c->gameObject()->isDestroyed()) out.push_back(c);
  return out;
}

std::vector<eng::GameObject*> BoardFixture::Groups() const {
  std::vector<eng::GameObject*> out;
  // Groups are sought among the direct children of grounds, next to walls and border. One without
  // cubes is still returned as long as it is not destroyed.
  for (eng::GameObject* ch : grounds->children())
    if (!ch->isDestroyed() && ch->GetComponent<CubeGrounp>()) out.push_back(ch);
  return out;
}
