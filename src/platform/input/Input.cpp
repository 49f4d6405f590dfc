/*
 * Keeps one held flag per key plus two edge flags that SetKey raises when the held state changes.
 * EndFrame drops the edges and leaves the held flags alone.
 */
#include "platform/input/Input.h"

#include <array>

namespace bc::Input {

namespace {
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
std::array<bool, kKeys> g_held{};
std::array<bool, kKeys> g_down{};
std::array<bool, kKeys> g_up{};
size_t Index(Key k) { return static_cast<size_t>(k); }
}  // namespace

bool GetKey(Key key) { return g_held[Index(key)]; }
bool GetKeyDown(Key key) { return g_down[Index(key)]; }
bool GetKeyUp(Key key) { return g_up[Index(key)]; }

void SetKey(Key key, bool down) {
    const size_t i = Index(key);
    // A repeated press changes nothing, so it raises no second edge. A press and release within
    // one frame leave both edges set.
    if (i >= kKeys || g_held[i] == down) return;
    g_held[i] = down;
    (down ? g_down : g_up)[i] = true;
}

void ConsumeKeyDown(Key key) {
    if (Index(key) < kKeys) g_down[Index(key)] = false;
}

void EndFrame() {
    g_down.fill(false);
    g_up.fill(false);
}

void Reset() {
    g_held.fill(false);
    EndFrame();
}

}  // namespace bc::Input
