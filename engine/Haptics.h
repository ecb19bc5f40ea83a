// Haptics: a global on/off switch and three kinds of feedback. Every request
// that passes the switch is recorded, so tests and the log can see it, and
// handed to the platform's player where there is one (a phone's browser
// vibrates; a desktop does nothing).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng {

class Haptics {
 public:
  enum class Kind { Selection, LightImpact, MediumImpact };

  static Haptics& Instance();
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  // Dropped while the switch is off.
  void Play(Kind kind);

  // The platform's vibration, called for each request that passes the switch.
  void SetPlayer(std::function<void(Kind)> player) { player_ = std::move(player); }

  const std::vector<Kind>& played() const { return played_; }
  int Count(Kind kind) const;
  void ClearRecord() { played_.clear(); }

  // The platform's events about its patterns.
  std::vector<std::function<void()>> onStopped, onError, onReset;

 private:
  bool enabled_ = true;
  std::vector<Kind> played_;
  std::function<void(Kind)> player_;
};

}  // namespace eng
