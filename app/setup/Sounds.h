// The game's sound effects, synthesized at start-up: short tones and noise
// bursts, 44.1 kHz mono. No recorded sounds ship with the game.
#pragma once

#include <memory>
#include <string_view>

#include "engine/Audio.h"

namespace setup {

// "touch", "cubeclick", "victory", "death", "walldeath", "bombdeath" (the music is in Music.h).
std::shared_ptr<const eng::AudioClip> SynthesizeClip(std::string_view name);

}  // namespace setup
