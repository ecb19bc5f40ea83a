// A notification of the notification center: who posts, its name (also the
// operation called on each observer) and a payload that may be empty.
#pragma once

#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/Component.h"
#include "engine/Ref.h"

class Notification {
 public:
  eng::Ref<eng::Component> sender;
  std::string name;
  std::any data;  // empty: none

  Notification(eng::Component* aSender, std::string aName) : sender(aSender), name(std::move(aName)) {}
  Notification(eng::Component* aSender, std::string aName, std::any aData)
      : sender(aSender), name(std::move(aName)), data(std::move(aData)) {}
};

// A component type that takes notifications lists the operations they may
// call, by name, as its delayed calls are listed in Invocables():
//
//   const HandlerTable& NotificationHandlers() const override {
//     static const HandlerTable t = {{"OnScore", Receive<Hud, &Hud::OnScore>}};
//     return t;
//   }
class NotificationReceiver {
 public:
  using Handler = void (*)(eng::Component&, Notification&);
  using HandlerTable = std::unordered_map<std::string_view, Handler>;

  virtual ~NotificationReceiver() = default;
  virtual const HandlerTable& NotificationHandlers() const = 0;

  template <class T, void (T::*M)(Notification&)>
  static void Receive(eng::Component& c, Notification& n) {
    (static_cast<T&>(c).*M)(n);
  }
};
