#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace bc {

/// The game's sound set, synthesised at start-up from noise, sweeps and envelopes: "hit",
/// "swing", "coin", "death", "rise", "build", "portal", "lose", "win", "dig", the three hits
/// "hit_enemy", "hit_minion", "hit_hero", "pickup", "arrow", "arrow_hit", "fill", and two music
/// loops on the music bus, "music_home" and "music_fight". Each carries its voice limit.
/// Deterministic (its own noise generator, never the game's random numbers).
class SynthSounds {
public:
    static std::vector<std::shared_ptr<const AudioClip>> Generate(int sampleRate = 44100);
    /// The sound at this place in Names() alone (null past the end): the sounds share nothing, so
    /// they can be made on several threads at once and come out the same.
    static std::shared_ptr<const AudioClip> GenerateOne(size_t index, int sampleRate = 44100);
    static const std::vector<std::string>& Names();
};

}  // namespace bc
