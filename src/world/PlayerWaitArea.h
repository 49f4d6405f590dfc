#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace bc {

class Image;

/// A marked circle on the ground with a radial timer: while the hero stands inside, the timer
/// fills (slowly while he walks), and when it is full the area reports it; when he leaves it runs
/// back down. Its owner can declare its requirements unmet: it then hides and stays empty.
class PlayerWaitArea : public Component {
public:
    /// Invoked when the timer has filled.
    Action<> TimeIsAll;
    Action<> PlayerHasEnteredZone;
    Action<> PlayerHasExitZone;
    /// Invoked on every requirement check; a listener answers through `SetIsRequirementsSatisfied`.
    Action<> CheckForRequirements;

    /// What the level builder wires; the images are the area's own.
    struct Config {
        Image* timerImage = nullptr;       ///< the radial timer (its fill is the progress)
        Image* backGroundImage = nullptr;  ///< the circle
        float totalTime = 0.0f;            ///< seconds to fill at full speed, and to empty [Limit: > 0, else 0.01]
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    bool IsRequirementsSatisfied() const { return _isRequirementsSatisfied; }
    void SetIsRequirementsSatisfied(bool value);
    /// Forgets the hero and lets the timer run down.
    void ManuallyReset();

    bool IsPlayerInArea() const { return _isPlayerInArea; }
    float Progress() const;
    float TotalTime() const { return _totalTime; }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetVisibility(bool state);
    Routine CheckForRequirementsWithDelay();
    void StartTimer();
    void StopTimer();
    Routine TimerRoutine();
    Routine TimerBackwardsRoutine();
    void SetImageFillValue(float modifier);

    Image* _timerImage = nullptr;
    Image* _backGroundImage = nullptr;
    float _totalTime = 3.0f;
    RoutineHandle _timerRoutine;
    RoutineHandle _backWardsRoutine;
    RoutineHandle _checkRequirementsRoutine;
    bool _isPlayerInArea = false;
    bool _isRequirementsSatisfied = false;
    Color _defaultColor;
    Vector3 _defaultScale{1.0f, 1.0f, 1.0f};
    float _delay = 2.0f;
};

}  // namespace bc
