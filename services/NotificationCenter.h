// Observers by notification name. A post reaches every observer of its name
// that still exists, in the order they registered, by calling the operation of
// the notification's name on each component of the observer's object that
// has one (see NotificationReceiver).
//
// A post walks the observers registered when it began: one added while it
// runs hears the next post, one removed while it runs still hears this one.
// Observers found destroyed are dropped after the walk.
#pragma once

#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "services/Notification.h"

class NotificationCenter : public eng::ComponentT<NotificationCenter> {
 public:
  static eng::Ref<NotificationCenter> defaultCenter;
  // The shared center; made on an object "Default Notification Center" of the
  // current scene when there is none or it was destroyed. Null without a scene.
  static NotificationCenter* DefaultCenter();

  std::unordered_map<std::string, std::vector<eng::Ref<eng::Component>>> notifications;

  void AddObserver(eng::Component* observer, const std::string& name);
  // Observers hear a name whoever posts it: the sender is not used.
  void AddObserver(eng::Component* observer, const std::string& name, eng::Component* sender);
  void RemoveObserver(eng::Component* observer, const std::string& name);
  void PostNotification(eng::Component* aSender, const std::string& aName);
  void PostNotification(eng::Component* aSender, const std::string& aName, std::any aData);
  void PostNotification(Notification& aNotification);
};
