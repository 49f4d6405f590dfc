/*
 * Runs a radial timer whose only state is the timer image's fill. A repeating check asks listeners
 * whether the requirements hold and starts the fill while the hero is inside; leaving, a reset or
 * unmet requirements swap the fill for a backward run from wherever it stands. The two timer
 * handles are exchanged so that filling and emptying do not run together. TimeIsAll is raised when
 * the fill reaches 1.
 */
#include "world/PlayerWaitArea.h"

#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace bc {

namespace {
constexpr float kDelayInside = 0.6f;
constexpr float kDelayOutside = 2.0f;
// With a total time of 3 seconds, walking all the while stretches the fill to 15.
constexpr float kWalkingModifier = 0.2f;
// Horizontal speeds up to this count as standing: the controller's own jitter, a shove.
constexpr float kStandingSpeed = 0.1f;
constexpr float kVisibilitySeconds = 0.5f;

bool IsHero(const Collider& other) { return other.GetGameObject().GetComponent<Player>() != nullptr; }

/// 0.2 while the hero walks in any direction, else 1. Only the horizontal speed counts: the
/// vertical one carries gravity.
float HeroSpeedModifier() {
    const Player* hero = Player::InstanceIfAny();
    const PlayerMover* mover = hero ? hero->GetPlayerMover() : nullptr;
    const CharacterController* controller = mover ? mover->MyController() : nullptr;
    if (!controller) return 1.0f;
    const Vector3 v = controller->Velocity();
    // Squares are compared to spare a root: (0.06, 0.06) gives 0.0072, under 0.01, and stands;
    // (0.08, 0.08) gives 0.0128 and walks.
    return v.x * v.x + v.z * v.z > kStandingSpeed * kStandingSpeed ? kWalkingModifier : 1.0f;
}
}  // namespace

void PlayerWaitArea::Configure(const Config& config) {
    _timerImage = config.timerImage;
    _backGroundImage = config.backGroundImage;
    // The fill step divides by this value, so it must stay above zero.
    _totalTime = config.totalTime > 0.0f ? config.totalTime : 0.01f;
}

float PlayerWaitArea::Progress() const { return _timerImage ? _timerImage->FillAmount() : 0.0f; }

void PlayerWaitArea::Start() {
    if (_backGroundImage) {
        // Remembered as the shown look, which SetVisibility returns to after hiding.
        _defaultScale = _backGroundImage->GetTransform().LocalScale();
        _defaultColor = _backGroundImage->Color();
    }
    if (!_checkRequirementsRoutine) _checkRequirementsRoutine = StartRoutine(CheckForRequirementsWithDelay());
}

void PlayerWaitArea::OnTriggerEnter(Collider& other) {
    if (!IsHero(other)) return;
    _delay = kDelayInside;
    _isPlayerInArea = true;
    // The running loop may be up to 2 seconds into its wait; a fresh one checks first and waits
    // afterwards.
    StopRoutine(_checkRequirementsRoutine);
    _checkRequirementsRoutine = StartRoutine(CheckForRequirementsWithDelay());
    PlayerHasEnteredZone.Invoke();
}

void PlayerWaitArea::OnTriggerExit(Collider& other) {
    if (!IsHero(other)) return;
    _delay = kDelayOutside;
    _isPlayerInArea = false;
    StopTimer();
    PlayerHasExitZone.Invoke();
}

void PlayerWaitArea::ManuallyReset() {
    _delay = kDelayOutside;
    _isPlayerInArea = false;
    StopTimer();
}

void PlayerWaitArea::SetIsRequirementsSatisfied(bool value) {
    _isRequirementsSatisfied = value;
    if (value) {
        _delay = kDelayInside;
    } else {
        _delay = kDelayOutside;
        StopTimer();
    }
    SetVisibility(value);
}

Routine PlayerWaitArea::CheckForRequirementsWithDelay() {
    while (true) {
        // Listeners answer during this call, so the test and the delay below use their new answer.
        // With no listener at all, the requirements count as met.
        CheckForRequirements.Invoke();
        if ((_isRequirementsSatisfied || CheckForRequirements.Empty()) && _isPlayerInArea) StartTimer();
        co_await WaitSeconds(_delay);
    }
}

void PlayerWaitArea::StartTimer() {
    // A stored fill handle, even of a finished fill, keeps the timer from starting again until
    // something stops it: that is what lets `TimeIsAll` fire once per stay.
    if (!_timerRoutine) _timerRoutine = StartRoutine(TimerRoutine());
    if (_backWardsRoutine) {
        StopRoutine(_backWardsRoutine);
        // Cleared so that the next StopTimer can start a new backward run.
        _backWardsRoutine.Clear();
    }
}

void PlayerWaitArea::StopTimer() {
    if (_timerRoutine) StopRoutine(_timerRoutine);
    // Repeated stops, as from a check that keeps failing, find the handle stored and start no
    // second run.
    if (!_backWardsRoutine) _backWardsRoutine = StartRoutine(TimerBackwardsRoutine());
    _timerRoutine.Clear();
}

Routine PlayerWaitArea::TimerRoutine() {
    // Without a timer image progress stays 0, so this loop never reaches TimeIsAll, while the
    // backward one ends at once.
    while (Progress() < 1.0f) {
        co_await WaitFrame{};
        SetImageFillValue(HeroSpeedModifier());
    }
    AudioSystem::Cue("fill", 0.6f);
    TimeIsAll.Invoke();
}

Routine PlayerWaitArea::TimerBackwardsRoutine() {
    while (Progress() > 0.0f) {
        co_await WaitFrame{};
        SetImageFillValue(-1.0f);
    }
}

void PlayerWaitArea::SetImageFillValue(float modifier) {
    if (!_timerImage) return;
    // With a total of 3 seconds, a 0.03 second frame adds 0.01 standing, 0.002 walking, and takes
    // off 0.01 when emptying.
    _timerImage->SetFillAmount(_timerImage->FillAmount() + Time::DeltaTime() / _totalTime * modifier);
}

void PlayerWaitArea::SetVisibility(bool state) {
    if (!_backGroundImage) return;
    Color target = _defaultColor;
    if (!state) target.a = 0.0f;
    Image* circle = _backGroundImage;
    tween::Color(*circle, target, kVisibilitySeconds).OnComplete([circle, target] { circle->SetColor(target); });
    const Vector3 scale = state ? _defaultScale : Vector3{};
    tween::Scale(circle->GetTransform(), scale, kVisibilitySeconds);
    if (_timerImage) tween::Scale(_timerImage->GetTransform(), scale, kVisibilitySeconds);
}

}  // namespace bc
