#include "platform/feedback/FeedbackPlayer.h"

#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/Haptics.h"

namespace bc {

namespace {
bool g_shakeEnabled = true;
bool g_flashesEnabled = true;
}

bool FeedbackPlayer::ShakeEnabled() { return g_shakeEnabled; }
void FeedbackPlayer::SetShakeEnabled(bool enabled) { g_shakeEnabled = enabled; }
bool FeedbackPlayer::FlashesEnabled() { return g_flashesEnabled; }
void FeedbackPlayer::SetFlashesEnabled(bool enabled) { g_flashesEnabled = enabled; }

FeedbackEntry FeedbackEntry::Shake(float amplitude, float seconds) {
    FeedbackEntry e;
    e.kind = Kind::Shake;
    e.amplitude = amplitude;
    e.duration = seconds;
    return e;
}

FeedbackEntry FeedbackEntry::Flash(Color color, float seconds) {
    FeedbackEntry e;
    e.kind = Kind::Flash;
    e.color = color;
    e.duration = seconds;
    return e;
}

FeedbackEntry FeedbackEntry::Fade(Color color, float closeSeconds, float holdSeconds, bool rounded) {
    FeedbackEntry e;
    e.kind = Kind::Fade;
    e.color = color;
    e.duration = closeSeconds;
    e.holdSeconds = holdSeconds;
    e.rounded = rounded;
    return e;
}

FeedbackEntry FeedbackEntry::Sound(std::string clip, float volume) {
    FeedbackEntry e;
    e.kind = Kind::Sound;
    e.clip = std::move(clip);
    e.volume = volume;
    return e;
}

FeedbackEntry FeedbackEntry::Haptic(float strength, float seconds) {
    FeedbackEntry e;
    e.kind = Kind::Haptic;
    e.strength = strength;
    e.duration = seconds;
    return e;
}

void FeedbackPlayer::Awake() {
    // The services come into being with the player, not on its first play: a first play from
    // inside a physics or animation step must not add a service while the engine walks them.
    CameraBrain::Get();
    AudioSystem::Get();
}

void FeedbackPlayer::Initialization() {
    // Create the services now rather than in the middle of the first hit.
    CameraBrain::Get();
    AudioSystem::Get();
    _initialized = true;
    ++_initCount;
}

namespace {
Routine PlayLater(FeedbackPlayer* player, FeedbackEntry entry, void (*play)(FeedbackPlayer*, const FeedbackEntry&)) {
    co_await WaitSeconds(entry.delaySeconds);
    play(player, entry);
}
}  // namespace

void FeedbackPlayer::PlayFeedbacks() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    if (!_initialized) Initialization();
    ++_playCount;
    for (const FeedbackEntry& entry : _entries) {
        if (entry.delaySeconds > 0.0f)
            // The routine belongs to this player: it is dropped if the player's object goes away.
            StartRoutine(PlayLater(this, entry, [](FeedbackPlayer* p, const FeedbackEntry& e) { p->PlayEntry(e); }));
        else
            PlayEntry(entry);
    }
}

void FeedbackPlayer::PlayEntry(const FeedbackEntry& e) {
    switch (e.kind) {
        case FeedbackEntry::Kind::Shake:
            if (ShakeEnabled()) CameraBrain::Get().Shake(e.amplitude, e.duration);
            break;
        case FeedbackEntry::Kind::Flash:
            if (FlashesEnabled()) CameraBrain::Get().Flash(e.color, 0.0f, 0.0f, e.duration);
            break;
        case FeedbackEntry::Kind::Fade:
            CameraBrain::Get().Flash(e.color, e.duration, e.holdSeconds, e.duration, e.rounded);
            break;
        case FeedbackEntry::Kind::Sound:
            AudioSystem::Get().PlayOneShot(e.clip, e.volume);
            break;
        case FeedbackEntry::Kind::Haptic:
            Haptics::Play(e.strength, e.duration);
            break;
    }
}

}  // namespace bc
