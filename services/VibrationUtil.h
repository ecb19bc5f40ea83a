// The game's front to haptic feedback: three named kinds of short feedback.
// Whether haptics are on at all is the haptics platform's global switch.
#pragma once

class VibrationUtil {
 public:
  static VibrationUtil* instance;
  static VibrationUtil* Instance();

  void PlayVibration();         // light impact
  void PlayLightVibration();    // selection tick
  void PlayMediumVibration();   // medium impact
  void StopLightVibration() {}  // does nothing

  virtual void OnHapticsError() {}
  virtual void OnHapticsReset() {}
  virtual ~VibrationUtil() = default;

 private:
  VibrationUtil() = default;
};
