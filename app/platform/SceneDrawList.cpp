#include "app/platform/SceneDrawList.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"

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

void Walk(const eng::GameObject& o, DrawList& out) {
  if (!o.activeSelf()) return;
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* mr = dynamic_cast<const eng::MeshRenderer*>(c.get())) {
      if (!mr->visible) continue;
      MeshKind mesh = SceneDrawList::MeshOf(mr->mesh);
      out.meshes[static_cast<int>(mesh)].push_back(
          MakeInstance(o.position(), o.rotation(), o.lossyScale(), mr->material, SceneDrawList::DecalOf(mr->material.decal)));
    } else if (auto* ps = dynamic_cast<const eng::ParticleSystem*>(c.get())) {
      if (!ps->isPlaying()) continue;
      ++out.particlesPlaying;
      SceneDrawList::AddParticles(*ps, o.position(), out.meshes[static_cast<int>(MeshKind::Cube)]);
    } else if (auto* light = dynamic_cast<const eng::Light*>(c.get())) {
      out.lights.push_back({(o.rotation() * eng::Vec3{0, 0, 1}).Normalized(), light->color, light->intensity});
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) Walk(*o.child(i), out);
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
  if (name == "cube") return MeshKind::Cube;
  if (name == "sphere") return MeshKind::Sphere;
  if (name == "arrow") return MeshKind::Arrow;
  if (name == "quad") return MeshKind::Quad;
  LogOnce("draw: unknown mesh \"" + name + "\", drawn as a cube");
  return MeshKind::Cube;
}

DecalKind SceneDrawList::DecalOf(const std::string& name) {
  if (name.empty()) return DecalKind::None;
  if (name == "arrow") return DecalKind::Arrow;
  if (name == "bomb") return DecalKind::Bomb;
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
  for (size_t i = 0; i < scene.rootCount(); ++i) Walk(*scene.root(i), out);
  AddInterface(scene, out);
}

}  // namespace arrowcubes::platform
