/*
 * Keeps lists of observer components by notification name and delivers posts to them. Registration
 * and removal edit the notifications map; the two convenience posts wrap their arguments in a
 * Notification and pass it to the third, which does the lookup and the calls. Observers are held
 * as eng::Ref, which reads as null once its component is destroyed, so a post skips such entries
 * and then prunes them.
 */
#include "services/NotificationCenter.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

eng::Ref<NotificationCenter> NotificationCenter::defaultCenter;

NotificationCenter* NotificationCenter::DefaultCenter() {
  // The reference also reads as null after the center was destroyed with its scene; the
  // replacement starts with no observers, so they must register again.
  if (!defaultCenter) {
    eng::Scene* s = eng::Scene::Current();
    if (!s) return nullptr;
    defaultCenter = s->CreateObject("Default Notification Center")->AddComponent<NotificationCenter>();
  }
  return defaultCenter.get();
}

void NotificationCenter::AddObserver(eng::Component* observer, const std::string& name) {
  AddObserver(observer, name, nullptr);
}

void NotificationCenter::AddObserver(eng::Component* observer, const std::string& name, eng::Component*) {
  if (name.empty()) {
    eng::Log::Write("在AddObserver函数中指定的是空名称!.");
    return;
  }
  if (!observer) return;
  // operator[] creates the list on first use, so it comes after both checks: a refused call leaves
  // no empty entry behind.
  auto& list = notifications[name];
  for (const auto& o : list)
    if (o.get() == observer) return;
  list.emplace_back(observer);
}

void NotificationCenter::RemoveObserver(eng::Component* observer, const std::string& name) {
  auto it = notifications.find(name);
  if (it == notifications.end()) return;
  auto& list = it->second;
  auto at = std::find_if(list.begin(), list.end(), [observer](const auto& o) { return o.get() == observer; });
  if (at != list.end()) list.erase(at);
  // Dropping the name with its last observer makes a later post log that it was not found.
  if (list.empty()) notifications.erase(it);
}

void NotificationCenter::PostNotification(eng::Component* aSender, const std::string& aName) {
  Notification n(aSender, aName);
  PostNotification(n);
}

void NotificationCenter::PostNotification(eng::Component* aSender, const std::string& aName, std::any aData) {
  Notification n(aSender, aName, std::move(aData));
  PostNotification(n);
}

void NotificationCenter::PostNotification(Notification& aNotification) {
  if (aNotification.name.empty()) {
    eng::Log::Write("Null name sent to PostNotification.");
    return;
  }
  auto it = notifications.find(aNotification.name);
  if (it == notifications.end()) {
    eng::Log::Write("在PostNotification的通知列表中未找到: " + aNotification.name);
    return;
  }
  // A copy: handlers may add or remove observers of this very name.
  const std::vector<eng::Ref<eng::Component>> observers = it->second;
  bool someGone = false;
  for (const auto& ref : observers) {
    eng::Component* observer = ref.get();
    // A living observer without an object is skipped too, but the clean-up below keeps its entry,
    // as that removes dead references alone.
    if (!observer || !observer->gameObject()) {
      someGone = true;
      continue;
    }
    // Every component of the observer's object that takes this name; the list
    // is copied as a handler may add a component.
    eng::GameObject* obj = observer->gameObject();
    std::vector<eng::Ref<eng::Component>> parts;
    parts.reserve(obj->components().size());
    for (const auto& c : obj->components()) parts.emplace_back(c.get());
    for (const auto& part : parts) {
      // Read at its turn, since a handler called earlier in this loop may have destroyed the
      // component.
      eng::Component* c = part.get();
      if (!c) continue;
      auto* receiver = dynamic_cast<NotificationReceiver*>(c);
      if (!receiver) continue;
      const auto& table = receiver->NotificationHandlers();
      auto h = table.find(aNotification.name);
      if (h != table.end()) h->second(*c, aNotification);
    }
  }
  // The map is searched anew because the iterator from before the walk may be invalid: a handler's
  // AddObserver can rehash the map and its RemoveObserver can erase the entry.
  if (!someGone) return;
  // The name keeps its list, even empty; it may have been removed by a handler.
  auto live = notifications.find(aNotification.name);
  if (live == notifications.end()) return;
  auto& list = live->second;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& o) { return !o.get(); }), list.end());
}
