// The background music: our own arrangement of a canon on a ground bass
// from the 1680s (long in the public domain), synthesized at start-up. A
// 16-second loop whose last notes ring on into its start, so it joins without a click.
#pragma once

#include <memory>

#include "engine/Audio.h"

namespace setup {

std::shared_ptr<const eng::AudioClip> SynthesizeMusic();

}  // namespace setup
