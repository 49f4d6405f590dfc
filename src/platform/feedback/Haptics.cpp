/*
 * Gates rumble requests on a process-wide switch and hands those that pass to the one registered
 * backend.
 */
#include "platform/feedback/Haptics.h"

#include "platform/math/Mathf.h"

namespace bc {

namespace {
bool g_enabled = true;
HapticsBackend* g_backend = nullptr;
}  // namespace

bool Haptics::Enabled() { return g_enabled; }
void Haptics::SetEnabled(bool enabled) { g_enabled = enabled; }
void Haptics::SetBackend(HapticsBackend* backend) { g_backend = backend; }
HapticsBackend* Haptics::Backend() { return g_backend; }

bool Haptics::Play(float strength, float seconds) {
    strength = Mathf::Clamp01(strength);
    // Clamping comes first: a strength of -0.5 becomes 0 and stops here, 1.5 goes on as 1.
    if (!g_enabled || !g_backend || strength <= 0.0f || seconds <= 0.0f) return false;
    g_backend->Rumble(strength, seconds);
    return true;
}

}  // namespace bc
