#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bc {

class ConstructionManager;
class Image;
class Text;

/// A construction site's circle: with the price in his pocket the hero standing in it fills its
/// radial timer, and a full timer reports; with too little it turns to a warning colour.
class TimerCircle : public Component {
public:
    /// Invoked when the timer has filled.
    Action<> TimeIsAll;

    struct Config {
        Image* timerImage = nullptr;
        Image* backGround = nullptr;
        float totalTime = 2.0f;
        ConstructionManager* constructionManager = nullptr;
        Color blockColor = Color::Hex(0xc0392b);
        Text* price = nullptr;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    float TotalTime() const { return _totalTime; }
    float Progress() const;
    /// Shows the price as a plain whole number.
    void SetPrice(int price);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void StartTimer();
    void StopTimer();
    Routine TimerRoutine();
    Routine TimerBackwardsRoutine();
    void SetImageFillValue(float modifier);
    void TweenColor(Color to, float seconds);

    Image* _timerImage = nullptr;
    Image* _backGround = nullptr;
    float _totalTime = 2.0f;
    ConstructionManager* _constructionManager = nullptr;
    Color _blockColor;
    Text* _price = nullptr;
    RoutineHandle _timerRoutine;
    Color _defaultColor;
    RoutineHandle _backWardsRoutine;
};

}  // namespace bc
