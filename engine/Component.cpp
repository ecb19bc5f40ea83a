/*
 * Holds the parts of a component that need its scene. Delayed calls and routines are handed to the
 * scene, and without one those requests do nothing. Invoke does not check the name it is given;
 * CallByName looks it up in the type's own table.
 */
#include "engine/Component.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace eng {

uint32_t detail::CastNumberOf(const std::type_info& type) {
  static std::mutex m;
  static std::unordered_map<const std::type_info*, uint32_t> numbers;
  const std::lock_guard<std::mutex> lock(m);
  auto it = numbers.find(&type);
  if (it != numbers.end()) return it->second;
  // With 256 types numbered 0 to 255, a further one gets 256; ComponentCast adds 1, and 257 is
  // past the table's end, so it uses a plain dynamic_cast.
  if (numbers.size() >= kCastTypes) return kCastTypes;
  const auto n = static_cast<uint32_t>(numbers.size());
  numbers.emplace(&type, n);
  return n;
}

Scene* Component::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }

const std::string& Component::tag() const {
  static const std::string kNone;
  return gameObject_ ? gameObject_->tag : kNone;
}

void Component::SetEnabled(bool on) {
  if (flags_.enabled == on) return;
  // Taken before the flag changes, because the hooks follow the combined state: enabling a
  // component on an inactive object sets the flag but calls neither hook.
  bool was = isActiveAndEnabled();
  flags_.enabled = on;
  if (Scene* s = scene()) s->ActivityChanged(gameObject());
  bool now = isActiveAndEnabled();
  if (scene() && was != now) {
    if (now)
      OnEnable();
    else
      OnDisable();
  }
}

const Component::InvokeTable& Component::Invocables() const {
  static const InvokeTable kEmpty;
  return kEmpty;
}

void Component::Invoke(std::string_view method, float seconds) {
  if (Scene* s = scene()) s->ScheduleInvoke(this, method, seconds);
}

void Component::CancelInvoke(std::string_view method) {
  if (Scene* s = scene()) s->CancelInvoke(this, method);
}

bool Component::IsInvoking(std::string_view method) const {
  Scene* s = scene();
  return s && s->IsInvoking(this, method);
}

bool Component::CallByName(std::string_view method) {
  const auto& table = Invocables();
  auto it = table.find(method);
  if (it == table.end()) {
    Log::Write("Trying to Invoke method: " + std::string(method) + " couldn't be called.");
    return false;
  }
  it->second(*this);
  return true;
}

void Component::StartRoutine(Routine r) {
  if (Scene* s = scene()) s->StartRoutine(this, std::move(r));
}

void Component::StopAllRoutines() {
  if (Scene* s = scene()) s->StopRoutines(this);
}

}  // namespace eng
