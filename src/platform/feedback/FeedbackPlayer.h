#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <string>
#include <vector>

namespace bc {

/// One effect of a feedback bundle. Only the fields of its kind matter.
struct FeedbackEntry {
    enum class Kind { Shake, Flash, Fade, Sound, Haptic };
    Kind kind = Kind::Shake;
    /// Seconds after `PlayFeedbacks` before this entry plays.
    float delaySeconds = 0.0f;
    // Shake: world units and seconds.
    float amplitude = 0.0f;
    float duration = 0.0f;
    // Flash: the colour peaks at once and fades out over `duration`.
    // Fade: the screen closes to `color` over `duration`, stays `holdSeconds`, opens over `duration`.
    Color color = Color::White();
    float holdSeconds = 0.0f;
    bool rounded = true;
    // Sound: a clip of the AudioSystem.
    std::string clip;
    float volume = 1.0f;
    // Haptic: strength in [0, 1] for `duration` seconds (skipped while haptics are off).
    float strength = 0.0f;

    static FeedbackEntry Shake(float amplitude, float seconds);
    static FeedbackEntry Flash(Color color, float seconds);
    static FeedbackEntry Fade(Color color, float closeSeconds, float holdSeconds, bool rounded = true);
    static FeedbackEntry Sound(std::string clip, float volume = 1.0f);
    static FeedbackEntry Haptic(float strength, float seconds);
    FeedbackEntry& Delay(float seconds) {
        delaySeconds = seconds;
        return *this;
    }
};

/// A named bundle of effects (shake through the camera brain, a screen flash or fade, a sound,
/// a rumble) played together. `Initialization` prepares it; `PlayFeedbacks` before it runs
/// initialises first, so an uninitialised player still plays.
class FeedbackPlayer : public Component {
public:
    const std::string& BundleName() const { return _name; }
    void SetBundleName(std::string name) { _name = std::move(name); }
    const std::vector<FeedbackEntry>& Entries() const { return _entries; }
    void SetEntries(std::vector<FeedbackEntry> entries) { _entries = std::move(entries); }
    FeedbackPlayer& Add(FeedbackEntry entry) {
        _entries.push_back(std::move(entry));
        return *this;
    }

    /// The global screen-shake switch (a setting of the player's; process-wide, on by default):
    /// while off, shake entries play nothing.
    static bool ShakeEnabled();
    static void SetShakeEnabled(bool enabled);
    /// The global flash switch (on by default): while off, flash entries (a full-screen tint that
    /// peaks at once) play nothing. Fades, which cover cuts between places, still play.
    static bool FlashesEnabled();
    static void SetFlashesEnabled(bool enabled);

    /// Prepares the bundle (services, clip lookups); may run again (re-enabled initialisers).
    void Initialization();
    bool Initialized() const { return _initialized; }
    /// How many times `Initialization` ran.
    int InitializationCount() const { return _initCount; }
    /// Plays every entry (delayed ones through a routine of this player). Does nothing while the
    /// player's object is inactive.
    void PlayFeedbacks();
    /// Times `PlayFeedbacks` actually played.
    int PlayCount() const { return _playCount; }

    void Awake() override;

private:
    void PlayEntry(const FeedbackEntry& entry);

    std::string _name;
    std::vector<FeedbackEntry> _entries;
    bool _initialized = false;
    int _initCount = 0;
    int _playCount = 0;
};

}  // namespace bc
