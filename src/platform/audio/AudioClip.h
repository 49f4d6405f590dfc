#pragma once

#include <string>
#include <vector>

namespace bc {

/// A named sound: mono float samples in [-1, 1] at `sampleRate`.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float LengthSeconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

}  // namespace bc
