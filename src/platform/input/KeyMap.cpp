/*
 * Holds one physical key name per game key and turns physical presses into Input states. Bind
 * swaps names rather than overwriting them, which keeps the names distinct, and Load, Press and
 * capture all go through it. While a capture waits, Press gives the next press to Bind instead of
 * Input.
 */
#include "platform/input/KeyMap.h"

#include "platform/storage/Preferences.h"

#include <array>
#include <utility>

namespace bc::KeyMap {

namespace {

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

struct Slot {
    const char* name;
    const char* physical;
};

// In the order of `Key`.
constexpr std::array<Slot, kKeys> kDefaults{{
    {"MoveUp", "W"}, {"MoveLeft", "A"}, {"MoveDown", "S"}, {"MoveRight", "D"},
    {"MoveUpAlt", "Up"}, {"MoveDownAlt", "Down"}, {"MoveLeftAlt", "Left"}, {"MoveRightAlt", "Right"},
    {"Raise", "Space"}, {"Back", "Escape"}, {"Confirm", "Return"}, {"Menu", "Tab"},
    {"F1", "F1"}, {"F2", "F2"}, {"F3", "F3"}, {"F4", "F4"}, {"F5", "F5"}, {"F6", "F6"},
    {"F7", "F7"}, {"F8", "F8"}, {"F9", "F9"}, {"F10", "F10"}, {"F11", "F11"}, {"F12", "F12"},
    {"Special", "Q"}, {"Wardrobe", "E"},
}};

std::array<std::string, kKeys> g_bound = [] {
    std::array<std::string, kKeys> a;
    for (size_t i = 0; i < kKeys; ++i) a[i] = kDefaults[i].physical;
    return a;
}();

bool g_capturing = false;
Key g_captureKey = Key::Count;
std::function<void()> g_captureDone;

size_t Index(Key k) { return static_cast<size_t>(k); }

// The capture state is cleared and the callback moved out before it runs, so the callback may
// itself begin a new capture without it being wiped afterwards.
void FinishCapture() {
    g_capturing = false;
    auto done = std::move(g_captureDone);
    g_captureDone = {};
    if (done) done();
}

}  // namespace

std::string_view Default(Key key) { return Index(key) < kKeys ? kDefaults[Index(key)].physical : ""; }
std::string_view Name(Key key) { return Index(key) < kKeys ? kDefaults[Index(key)].name : ""; }

const std::string& Binding(Key key) {
    static const std::string none;
    return Index(key) < kKeys ? g_bound[Index(key)] : none;
}

void Bind(Key key, std::string_view physical) {
    const size_t i = Index(key);
    // Escape's own key is refused as well, since the swap below would otherwise move Escape to
    // another key.
    if (i >= kKeys || key == Key::Escape || physical.empty() || physical == g_bound[Index(Key::Escape)]) return;
    if (g_bound[i] == physical) return;
    for (size_t j = 0; j < kKeys; ++j)
        if (j != i && g_bound[j] == physical) {
            // From the defaults, binding "Space" to Key::W gives Key::Space the name "W".
            g_bound[j] = g_bound[i];
            // The coming release of the old physical key would reach the other game key after the
            // swap, so both are released here or they could stay held.
            Input::SetKey(static_cast<Key>(j), false);
        }
    g_bound[i] = std::string(physical);
    Input::SetKey(key, false);
}

void ResetDefaults() {
    for (size_t i = 0; i < kKeys; ++i) g_bound[i] = kDefaults[i].physical;
}

void Press(std::string_view physical, bool down) {
    if (g_capturing && down) {
        if (physical != g_bound[Index(Key::Escape)]) Bind(g_captureKey, physical);
        // Ends the capture for Escape too, so the callback runs whether or not a binding changed.
        // The press itself does not reach Input.
        FinishCapture();
        return;
    }
    for (size_t i = 0; i < kKeys; ++i)
        if (g_bound[i] == physical) Input::SetKey(static_cast<Key>(i), down);
}

void BeginCapture(Key key, std::function<void()> done) {
    // A capture still waiting is cancelled first, and its callback runs before the new one is set
    // up.
    if (g_capturing) FinishCapture();
    g_capturing = Index(key) < kKeys && key != Key::Escape;
    g_captureKey = key;
    g_captureDone = std::move(done);
    // A key that cannot be rebound gets its callback at once, so the caller is not left waiting.
    if (!g_capturing) FinishCapture();
}

bool Capturing() { return g_capturing; }

void CancelCapture() {
    if (g_capturing) FinishCapture();
}

void Load() {
    // Starting from the defaults gives keys without a stored entry their place and drops bindings
    // made earlier in the session.
    ResetDefaults();
    for (size_t i = 0; i < kKeys; ++i) {
        const Key key = static_cast<Key>(i);
        const std::string stored = Preferences::GetString(std::string("Key.") + kDefaults[i].name);
        // Applied one by one, so a stored table with a key twice still ends with each physical key once.
        if (!stored.empty()) Bind(key, stored);
    }
}

void Store() {
    for (size_t i = 0; i < kKeys; ++i) {
        // Deleting the entry also clears an older stored binding once the key is back at its
        // default.
        const std::string prefKey = std::string("Key.") + kDefaults[i].name;
        // Only the keys moved from their defaults are written; a later change of a default reaches everyone else.
        if (g_bound[i] == kDefaults[i].physical) Preferences::DeleteKey(prefKey);
        else Preferences::SetString(prefKey, g_bound[i]);
    }
}

}  // namespace bc::KeyMap
