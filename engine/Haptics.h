// Haptics stand-in: a global on/off switch and three kinds of feedback. On a
// desktop nothing vibrates; every request that passes the switch is recorded,
// so tests and the log can see it.
#pragma once

#include <functional>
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

  const std::vector<Kind>& played() const { return played_; }
  int Count(Kind kind) const;
  void ClearRecord() { played_.clear(); }

  // The platform's events about its patterns.
  std::vector<std::function<void()>> onStopped, onError, onReset;

 private:
  bool enabled_ = true;
  std::vector<Kind> played_;
};

}  // namespace eng
