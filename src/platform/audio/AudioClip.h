#pragma once

#include <string>
#include <vector>

namespace bc {

/// Where a clip is mixed: effects go straight to the output; music has its own volume and is
/// ducked while effects are loud.
enum class AudioBus { Effects, Music };

/// A named sound: mono float samples in [-1, 1] at `sampleRate`.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    /// How many voices of this sound may play at once; 0 = no limit of its own. [Limit: >= 0]
    int maxVoices = 0;
    AudioBus bus = AudioBus::Effects;

    float LengthSeconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

}  // namespace bc
