/*
 * Builds the whole WAV image in memory, a 44-byte header followed by little-endian 16-bit samples,
 * and then writes it out in one call. The helpers append to one byte vector, so the order of the
 * calls in Write is the file layout.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace bc {

namespace {
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v & 0xffff));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
}  // namespace

bool WavFile::Write(const std::string& path, const std::vector<float>& interleaved, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) return false;
    const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, static_cast<uint32_t>(sampleRate));
    Put32(b, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(b, static_cast<uint16_t>(channels * 2));
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float s : interleaved) {
        // NaN and infinities become silence, since clamp would let a NaN through to lround. Full
        // scale maps to 32767 and -32767.
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // The close comes first so that it happens even after a short write; its result counts because
    // buffered bytes may only fail then.
    return std::fclose(f) == 0 && written;
}

}  // namespace bc
