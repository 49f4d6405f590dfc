#pragma once

#include <string>
#include <vector>

namespace bc {

/// 16-bit PCM WAV files, for recordings of the mixer's output.
class WavFile {
public:
    /// Writes interleaved float samples (clamped to [-1, 1]) with `channels` channels at
    /// `sampleRate`; returns false when the file cannot be written completely.
    static bool Write(const std::string& path, const std::vector<float>& interleaved, int sampleRate, int channels);
};

}  // namespace bc
