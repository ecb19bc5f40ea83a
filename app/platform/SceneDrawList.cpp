#include "app/platform/SceneDrawList.h"

#include <cmath>
#include <numbers>
#include <set>
#include <typeinfo>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/GameManage.h"
#include "pieces/CubeGrounp.h"
#include "pieces/WallGroupMove.h"

namespace arrowcubes::platform {

namespace {

constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;

void LogOnce(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) eng::Log::Write(line);
}

Instance MakeInstance(const eng::Vec3& p, const eng::Quat& q, const eng::Vec3& s, const eng::Material& m,
                      DecalKind decal) {
  Instance i{};
  i.position[0] = p.x, i.position[1] = p.y, i.position[2] = p.z;
  i.rotation[0] = q.x, i.rotation[1] = q.y, i.rotation[2] = q.z, i.rotation[3] = q.w;
  i.scale[0] = s.x, i.scale[1] = s.y, i.scale[2] = s.z;
  i.color[0] = m.color.r, i.color[1] = m.color.g, i.color[2] = m.color.b, i.color[3] = m.color.a;
  i.emission[0] = m.emission.r, i.emission[1] = m.emission.g, i.emission[2] = m.emission.b;
  i.decal = static_cast<float>(decal);
  i.decalAngle = m.decalRotation * kDeg2Rad;
  return i;
}

// A small deterministic hash, so a burst looks the same every time it is drawn.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t& state) {
  state = Hash(state + 0x9e3779b9U);
  return static_cast<float>(state >> 8) / static_cast<float>(1 << 24);
}

// What the walk keeps for the effects it adds at its end.
// (Its lists are kept from frame to frame, so that a frame allocates nothing.)
struct Walker {
  DrawList& out;
  struct Flash {
    int x, z;  // the cell, as rounded world x and z
    float strength;
  };
  struct Burst {
    const eng::ParticleSystem* ps;
    eng::Vec3 origin;
  };
  struct Lists {
    std::vector<Flash> flashes;
    std::vector<Burst> bursts;
    std::vector<eng::Vec3> movingWalls;
  };
  std::vector<Flash>& flashes;
  std::vector<Burst>& bursts;
  std::vector<eng::Vec3>& movingWalls;
  const GameManage* game = nullptr;
};

bool IsBorderBand(const std::string& name) {
  return name == "TopWall" || name == "LeftWall" || name == "RightWall" || name == "BottomWall";
}

int Cell(float v) { return static_cast<int>(std::lround(v)); }

// How far a resting group stands out of its cells: the nudge of its stop or of
// a blocked tap. Returns the push from 0 to 1 and the way (+-1 on x or z).
float BumpOf(const CubeGrounp& g, const eng::GameObject& o, int& dx, int& dz) {
  dx = dz = 0;
  if (g.ismove || !g.istrigger) return 0;
  eng::Vec3 p = o.position();
  float ox = p.x - std::round(p.x), oz = p.z - std::round(p.z);
  float ax = std::fabs(ox), az = std::fabs(oz);
  float off = std::max(ax, az);
  if (off < 0.004f) return 0;
  if (ax >= az)
    dx = ox > 0 ? 1 : -1;
  else
    dz = oz > 0 ? 1 : -1;
  return std::min(1.0f, off / SceneDrawList::kNudge);
}

// The scale of a group's cubes: a little long while it slides, squashed
// against what stopped it while it is pushed out of its cells.
eng::Vec3 GroupScale(const CubeGrounp& g, float bump, int dx) {
  if (g.ismove) {
    bool alongX = std::fabs(g.movedirection.x) > std::fabs(g.movedirection.z);
    return alongX ? eng::Vec3{1.06f, 1, 0.97f} : eng::Vec3{0.97f, 1, 1.06f};
  }
  if (bump <= 0) return {1, 1, 1};
  float along = 1 - 0.18f * bump, across = 1 + 0.09f * bump;
  return dx != 0 ? eng::Vec3{along, 1 - 0.05f * bump, across} : eng::Vec3{across, 1 - 0.05f * bump, along};
}

void Walk(const eng::GameObject& o, Walker& w, bool border, bool movingGroup, eng::Vec3 squash) {
  if (!o.activeSelf()) return;
  DrawList& out = w.out;
  border = border || IsBorderBand(o.name);
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    const eng::Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(eng::MeshRenderer)) {
      auto* mr = static_cast<const eng::MeshRenderer*>(c.get());
      if (!mr->visible) continue;
      MeshKind mesh = SceneDrawList::MeshOf(mr->mesh);
      eng::Vec3 scale = o.lossyScale();
      scale = {scale.x * squash.x, scale.y * squash.y, scale.z * squash.z};
      if (border && mesh == MeshKind::Wall) {
        // The ring around the board: lower than any piece, so that a piece in
        // the last row stands beside it.
        Instance i = MakeInstance(o.position(), o.rotation(), scale, mr->material, DecalKind::None);
        const eng::Color& k = SceneDrawList::kBorderColor;
        i.color[0] = k.r, i.color[1] = k.g, i.color[2] = k.b;
        out.meshes[static_cast<int>(MeshKind::Border)].push_back(i);
        continue;
      }
      if (movingGroup && mesh == MeshKind::MoveWall) w.movingWalls.push_back(o.position());
      out.meshes[static_cast<int>(mesh)].push_back(
          MakeInstance(o.position(), o.rotation(), scale, mr->material, SceneDrawList::DecalOf(mr->material.decal)));
    } else if (type == typeid(eng::ParticleSystem)) {
      auto* ps = static_cast<const eng::ParticleSystem*>(c.get());
      if (!ps->isPlaying()) continue;
      ++out.particlesPlaying;
      w.bursts.push_back({ps, o.position()});
    } else if (type == typeid(eng::Light)) {
      auto* light = static_cast<const eng::Light*>(c.get());
      out.lights.push_back({(o.rotation() * eng::Vec3{0, 0, 1}).Normalized(), light->color, light->intensity});
    } else if (type == typeid(CubeGrounp)) {
      auto* g = static_cast<const CubeGrounp*>(c.get());
      int dx = 0, dz = 0;
      float bump = BumpOf(*g, o, dx, dz);
      squash = GroupScale(*g, bump, dx);
      if (bump > 0) {
        // What stopped it lights up: the cells just ahead of its cubes.
        size_t first = w.flashes.size();
        for (size_t i = 0; i < o.childCount(); ++i) {
          eng::Vec3 p = o.child(i)->position();
          w.flashes.push_back({Cell(p.x) + dx, Cell(p.z) + dz, bump});
        }
        for (size_t i = 0; i < o.childCount(); ++i) {
          eng::Vec3 p = o.child(i)->position();
          int x = Cell(p.x), z = Cell(p.z);
          for (size_t f = first; f < w.flashes.size(); ++f)
            if (w.flashes[f].x == x && w.flashes[f].z == z) w.flashes[f].strength = 0;
        }
      }
    } else if (type == typeid(WallGroupMove)) {
      movingGroup = static_cast<const WallGroupMove*>(c.get())->ismove;
    } else if (type == typeid(GameManage)) {
      w.game = static_cast<const GameManage*>(c.get());
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) Walk(*o.child(i), w, border, movingGroup, squash);
}

void Glow(Instance& i, float r, float g, float b) {
  i.emission[0] += r, i.emission[1] += g, i.emission[2] += b;
}

void AddFlashes(Walker& w) {
  if (w.flashes.empty()) return;
  for (MeshKind k : {MeshKind::Cube, MeshKind::Wall, MeshKind::MoveWall, MeshKind::Chevron, MeshKind::Bomb,
                     MeshKind::Sphere, MeshKind::Border})
    for (Instance& i : w.out.meshes[static_cast<int>(k)]) {
      int x = Cell(i.position[0]), z = Cell(i.position[2]);
      for (const Walker::Flash& f : w.flashes)
        if (f.strength > 0 && f.x == x && f.z == z) {
          float s = 0.6f * f.strength;
          Glow(i, s, s, s * 0.9f);
          break;
        }
    }
}

Instance Flat(eng::Vec3 at, float size, eng::Color color, float glow) {
  eng::Material m;
  m.color = color;
  m.emission = {color.r * glow, color.g * glow, color.b * glow, 1};
  return MakeInstance(at, eng::Quat{}, {size, size, size}, m, DecalKind::None);
}

// The cubes a blast takes go with its own ring, not one each.
bool NearBlast(const Walker& w, const eng::Vec3& at) {
  for (const Walker::Burst& b : w.bursts)
    if (b.ps->count >= SceneDrawList::kBlastParticles && std::fabs(b.origin.x - at.x) < 1.6f &&
        std::fabs(b.origin.z - at.z) < 1.6f)
      return true;
  return false;
}

// The effects that go with each burst: the blast's flash and ring, the crush
// under a moving wall, the pop of a cube's death. All from the burst's own time.
void AddBursts(Walker& w) {
  auto& meshes = w.out.meshes;
  for (const Walker::Burst& b : w.bursts) {
    const eng::ParticleSystem& ps = *b.ps;
    SceneDrawList::AddParticles(ps, b.origin, meshes[static_cast<int>(MeshKind::Cube)]);
    const float t = ps.time();
    const eng::Vec3 o = b.origin;
    if (ps.count >= SceneDrawList::kBlastParticles) {
      if (t < 0.2f) {
        // A white-hot disc over the bomb's cell and its eight neighbours, shrinking
        // away: a flattened ball, bright in its middle and dimmer to its rim.
        float k = 1 - t / 0.2f;
        Instance flash = Flat({o.x, 1.05f, o.z}, 3.2f * k, {1.0f, 0.80f, 0.35f, 1}, 0.8f * k);
        flash.scale[1] = 0.1f;
        meshes[static_cast<int>(MeshKind::Sphere)].push_back(flash);
      }
      if (t < 0.45f) {
        float k = t / 0.45f;
        meshes[static_cast<int>(MeshKind::Ring)].push_back(
            Flat({o.x, 1.0f, o.z}, 1.0f + 2.6f * k, {1.0f, 0.55f, 0.15f, 1}, 0.8f * (1 - k)));
      }
      continue;
    }
    bool crushed = false;
    for (const eng::Vec3& wall : w.movingWalls)
      if (std::fabs(wall.x - o.x) < 1.1f && std::fabs(wall.z - o.z) < 1.1f) crushed = true;
    if (crushed && t < 0.3f) {
      // Flattened under the wall that runs it over.
      float k = t / 0.3f;
      eng::Material m;
      m.color = ps.color;
      m.emission = {ps.color.r * 0.3f, ps.color.g * 0.3f, ps.color.b * 0.3f, 1};
      meshes[static_cast<int>(MeshKind::Cube)].push_back(
          MakeInstance({o.x, -0.42f, o.z}, eng::Quat{}, {1.1f + 0.35f * k, 0.16f * (1 - k) + 0.02f, 1.1f + 0.35f * k}, m,
                       DecalKind::None));
      meshes[static_cast<int>(MeshKind::Ring)].push_back(
          Flat({o.x, -0.3f, o.z}, 1.2f + 1.0f * k, {0.75f, 0.74f, 0.70f, 1}, 0.2f * (1 - k)));
    } else if (t < 0.25f && !NearBlast(w, o)) {
      float k = t / 0.25f;
      meshes[static_cast<int>(MeshKind::Ring)].push_back(
          Flat({o.x, 0.6f, o.z}, 0.7f + 0.9f * k, ps.color, 0.7f * (1 - k)));
    }
  }
}

// A won level, before its panel: confetti thrown out from the middle of the
// board and a wave of light across the floor, from the scene's clock.
void AddCelebration(const eng::Scene& scene, Walker& w) {
  if (!w.game || !w.game->IsInvoking("ShowNextLevel")) return;
  DrawList& out = w.out;
  if (!out.camera.valid) return;
  const float time = static_cast<float>(scene.time());
  const eng::Vec3 mid{out.camera.position.x, 0, out.camera.position.z + 0};
  static const eng::Color kColors[] = {{1.0f, 0.84f, 0.25f, 1}, {1, 1, 1, 1}, {0.35f, 0.75f, 1.0f, 1},
                                       {1.0f, 0.45f, 0.35f, 1}, {0.55f, 0.95f, 0.55f, 1}};
  for (uint32_t i = 0; i < 60; ++i) {
    uint32_t st = i * 2654435761U + 17;
    float azimuth = Unit(st) * 2 * std::numbers::pi_v<float>;
    float speed = 3.5f + 4.5f * Unit(st);
    float phase = std::fmod(time * 0.9f + Unit(st), 1.0f);
    float r = 0.5f + speed * phase;
    eng::Material m;
    m.color = kColors[i % 5];
    m.emission = {m.color.r * 0.5f, m.color.g * 0.5f, m.color.b * 0.5f, 1};
    eng::Quat spin = eng::Quat::AngleAxis(360 * Unit(st) + 540 * time, {Unit(st) - 0.5f, 0.3f, Unit(st) - 0.5f});
    float size = 0.32f * (1 - 0.6f * phase);
    out.meshes[static_cast<int>(MeshKind::Quad)].push_back(MakeInstance(
        {mid.x + r * std::cos(azimuth), 1.6f + 1.2f * phase, mid.z + r * std::sin(azimuth)}, spin, {size, size, size},
        m, DecalKind::None));
  }
  for (Instance& i : out.meshes[static_cast<int>(MeshKind::Tile)]) {
    float d = std::hypot(i.position[0] - mid.x, i.position[2] - mid.z);
    float wave = std::max(0.0f, std::sin(d * 1.3f - time * 9.0f));
    Glow(i, 0.30f * wave, 0.24f * wave, 0.08f * wave);
  }
}

eng::Color Tint(eng::Color c, const eng::UIElement& e) {
  if (e.greyed) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    c = {c.r + (grey - c.r) * 0.7f, c.g + (grey - c.g) * 0.7f, c.b + (grey - c.b) * 0.7f, c.a * 0.55f};
  } else if (e.pressed) {
    c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
  }
  return c;
}

void AddInterface(const eng::Scene& scene, DrawList& out) {
  for (const eng::UIElement& e : eng::LayoutUI(scene)) {
    const eng::GameObject& o = *e.object;
    if (auto* img = o.GetComponent<eng::UIImage>(); img && img->enabled()) {
      UIDraw d;
      d.kind = UIDraw::Kind::Rect;
      d.rect = e.rect;
      d.color = Tint(img->color, e);
      d.cornerRadius = img->cornerRadius * e.scale.y;
      out.ui.push_back(std::move(d));
    }
    if (auto* txt = o.GetComponent<eng::UIText>(); txt && txt->enabled() && !txt->text.empty()) {
      UIDraw d;
      d.kind = UIDraw::Kind::Text;
      d.rect = e.rect;
      d.color = Tint(txt->color, e);
      d.text = txt->text;
      d.pixelSize = txt->fontSize * e.scale.y;
      d.align = txt->align;
      out.ui.push_back(std::move(d));
    }
    if (auto* field = o.GetComponent<eng::UIInputField>(); field && field->enabled()) {
      UIDraw d;
      d.kind = UIDraw::Kind::Text;
      d.rect = e.rect;
      d.color = Tint(field->textColor, e);
      d.text = field->text;
      if (d.text.empty() && !field->isFocused()) {
        d.text = field->placeholder;
        d.color.a *= 0.45f;
      }
      if (field->isFocused()) d.text += "|";
      d.pixelSize = field->fontSize * e.scale.y;
      d.align = eng::UIText::Align::Left;
      if (!d.text.empty()) out.ui.push_back(std::move(d));
    }
  }
}

}  // namespace

MeshKind SceneDrawList::MeshOf(const std::string& name) {
  static const std::pair<const char*, MeshKind> kNames[] = {
      {"cube", MeshKind::Cube},         {"sphere", MeshKind::Sphere}, {"arrow", MeshKind::Arrow},
      {"quad", MeshKind::Quad},         {"wall", MeshKind::Wall},     {"movewall", MeshKind::MoveWall},
      {"bomb", MeshKind::Bomb},         {"tile", MeshKind::Tile},     {"border", MeshKind::Border},
      {"chevron", MeshKind::Chevron}, {"ring", MeshKind::Ring}};
  for (const auto& [n, kind] : kNames)
    if (name == n) return kind;
  LogOnce("draw: unknown mesh \"" + name + "\", drawn as a cube");
  return MeshKind::Cube;
}

DecalKind SceneDrawList::DecalOf(const std::string& name) {
  if (name.empty()) return DecalKind::None;
  static const std::pair<const char*, DecalKind> kNames[] = {
      {"arrow", DecalKind::Arrow}, {"bomb", DecalKind::Bomb},     {"stone", DecalKind::Stone},
      {"dot", DecalKind::Dot},     {"circle", DecalKind::Circle}, {"bars", DecalKind::Bars},
      {"diamond", DecalKind::Diamond}, {"cross", DecalKind::Cross}};
  for (const auto& [n, kind] : kNames)
    if (name == n) return kind;
  LogOnce("draw: unknown decal \"" + name + "\", left out");
  return DecalKind::None;
}

void SceneDrawList::AddParticles(const eng::ParticleSystem& ps, const eng::Vec3& origin, std::vector<Instance>& out) {
  float life = ps.duration > 0 ? ps.duration : 0.5f;
  float t = std::min(ps.time(), life);
  float fade = 1 - t / life;
  eng::Material m;
  m.color = ps.color;
  m.emission = {ps.color.r * 0.45f, ps.color.g * 0.45f, ps.color.b * 0.45f, 1};
  for (int i = 0; i < ps.count; ++i) {
    uint32_t st = ps.seed() * 2654435761U + static_cast<uint32_t>(i) * 40503U;
    float azimuth = Unit(st) * 2 * std::numbers::pi_v<float>;
    float up = 0.25f + 0.75f * Unit(st);
    float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    float speed = ps.speed * (0.45f + 0.55f * Unit(st));
    eng::Vec3 dir{flat * std::cos(azimuth), up, flat * std::sin(azimuth)};
    eng::Vec3 p = origin + dir * (speed * t) + eng::Vec3{0, -4.0f * t * t, 0};
    float size = ps.size * (0.6f + 0.8f * Unit(st)) * fade;
    if (size <= 0) continue;
    eng::Quat spin = eng::Quat::AngleAxis(360 * Unit(st) + 720 * t, {Unit(st) - 0.5f, 1, Unit(st) - 0.5f});
    out.push_back(MakeInstance(p, spin, {size, size, size}, m, DecalKind::None));
  }
}

void SceneDrawList::Build(const eng::Scene& scene, DrawList& out) {
  out.Clear();
  out.width = scene.screenWidth();
  out.height = scene.screenHeight();
  if (const eng::Camera* cam = eng::Camera::Main(scene)) {
    const eng::GameObject* o = cam->gameObject();
    out.camera = {true, o->position(), o->rotation(), cam->fieldOfView, cam->nearClip, cam->farClip};
  }
  static thread_local Walker::Lists lists;
  lists.flashes.clear();
  lists.bursts.clear();
  lists.movingWalls.clear();
  Walker w{out, lists.flashes, lists.bursts, lists.movingWalls, nullptr};
  for (size_t i = 0; i < scene.rootCount(); ++i) Walk(*scene.root(i), w, false, false, {1, 1, 1});
  AddFlashes(w);
  AddBursts(w);
  AddCelebration(scene, w);
  AddInterface(scene, out);
}

}  // namespace arrowcubes::platform
