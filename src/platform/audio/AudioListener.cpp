/*
 * Keeps two process-wide gains, clamped to [0, 1] on the way in, as independent atomics; relaxed
 * ordering is enough because neither value tells a reader that other data is ready.
 */
#include "platform/audio/AudioListener.h"

#include "platform/math/Mathf.h"

#include <atomic>

namespace bc {

namespace {
std::atomic<float> g_volume{1.0f};
std::atomic<float> g_musicVolume{1.0f};
}  // namespace

float AudioListener::Volume() { return g_volume.load(std::memory_order_relaxed); }
void AudioListener::SetVolume(float volume) { g_volume.store(Mathf::Clamp01(volume), std::memory_order_relaxed); }
float AudioListener::MusicVolume() { return g_musicVolume.load(std::memory_order_relaxed); }
void AudioListener::SetMusicVolume(float volume) { g_musicVolume.store(Mathf::Clamp01(volume), std::memory_order_relaxed); }

}  // namespace bc
