#pragma once

#include "hero/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace bc {

class Player;
class ProgressBar;

/// The hero's health: maximum, current value on the health bar, regeneration, and the death
/// sequence that freezes the fight and opens the lose window.
class PlayerStats : public Component, public IDamageable {
public:
    /// What the prefab builder wires: the hero himself and the HUD's health bar (another root).
    struct Config {
        Player* player = nullptr;
        ProgressBar* hpSlider = nullptr;
        float defaultMaxHealth = 250.0f;
        bool isImmuneToDamage = false;
    };
    /// Called by the prefab builder, before the object wakes; fight scenes and benchmarks call it
    /// again to make the hero immune.
    void Configure(const Config& config);

    /// Lowers health; at 0 or below runs the death sequence (again, if he is already dead),
    /// otherwise flashes the body.
    void TakeDamage(float damage) override;

    bool IsDead() const { return _isDead; }
    float MaxHealth() const { return _maxHealth; }
    /// Stores the value and draws the bar full (current = maximum = value).
    void SetMaxHealth(float value);
    float CurrentHealth() const { return _currentHealth; }
    /// Stores the value as it is (no clamping) and redraws the bar.
    void SetCurrentHealth(float value);
    float DefaultMaxHealth() const { return _defaultMaxHealth; }
    bool IsImmuneToDamage() const { return _isImmuneToDamage; }
    /// Fraction of the maximum regained per second. A positive write starts the regeneration
    /// routine unless one runs; the routine ends by itself once it finds the value not positive.
    float HealthRegenerationPercent() const { return _healthRegenerationPercent; }
    void SetHealthRegenerationPercent(float value);

    /// Full default health, no regeneration, alive.
    void ResetValues();
    void SetValuesToMax();
    void HealPlayer(float healValue);
    /// Shows or hides the health bar's object.
    void SetSlidersState(bool state);

    void Start() override;

private:
    void PlayerIsDead();
    Routine HealthRegeneration();

    void StartEnemiesDancing();
    void KillAllSummoned();
    void ShowLoseWindow();
    void ThrowWeaponToGround();

    Player* _player = nullptr;
    Ref<ProgressBar> _hpSlider;
    float _defaultMaxHealth = 250.0f;
    float _maxHealth = 250.0f;
    float _currentHealth = 250.0f;
    bool _isImmuneToDamage = false;
    float _healthRegenerationPercent = 0.0f;
    RoutineHandle _regenerationRoutine;
    bool _isDead = false;
};

}  // namespace bc
