#include "services/VibrationUtil.h"

#include "engine/Haptics.h"

VibrationUtil* VibrationUtil::instance = nullptr;

VibrationUtil* VibrationUtil::Instance() {
  if (!instance) instance = new VibrationUtil();
  return instance;
}

// The platform drops every request while its switch is off; nothing is tested here.
void VibrationUtil::PlayVibration() { eng::Haptics::Instance().Play(eng::Haptics::Kind::LightImpact); }
void VibrationUtil::PlayLightVibration() { eng::Haptics::Instance().Play(eng::Haptics::Kind::Selection); }
void VibrationUtil::PlayMediumVibration() { eng::Haptics::Instance().Play(eng::Haptics::Kind::MediumImpact); }
