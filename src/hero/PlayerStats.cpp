/*
 * Keeps the hero's health and shows its changes on the health bar. Damage, healing and
 * regeneration all write through SetCurrentHealth, which does not clamp, so the code that adds
 * health trims the surplus itself. When damage brings the value to zero or below, PlayerIsDead
 * pauses the game and tells the animator, enemies, summoned units, lose window and equipment about
 * it. ResetValues makes him alive again but does not touch the pause flag.
 */
#include "hero/PlayerStats.h"

#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerDamageIndication.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/UnitAnimator.h"
#include "necromancy/PlayerSummonedManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/ProgressBar.h"
#include "platform/tween/Tween.h"
#include "services/GAInstance.h"
#include "ui/CanvasesManager.h"

namespace bc {

void PlayerStats::Configure(const Config& config) {
    _player = config.player;
    _hpSlider.Reset(config.hpSlider);
    _defaultMaxHealth = config.defaultMaxHealth;
    _isImmuneToDamage = config.isImmuneToDamage;
}

void PlayerStats::Start() {
    // The maximum goes first: SetCurrentHealth draws the bar against _maxHealth, so the other
    // order would use the old one.
    SetMaxHealth(_defaultMaxHealth);
    SetCurrentHealth(_maxHealth);
}

void PlayerStats::SetMaxHealth(float value) {
    _maxHealth = value;
    if (ProgressBar* bar = _hpSlider.Get()) bar->Set(0.0f, value, value);
}

void PlayerStats::SetCurrentHealth(float value) {
    _currentHealth = value;
    if (ProgressBar* bar = _hpSlider.Get()) bar->Set(0.0f, _maxHealth, value);
}

void PlayerStats::SetHealthRegenerationPercent(float value) {
    // Stored before the routine starts, because the routine reads this field and quits when it is
    // not above zero.
    _healthRegenerationPercent = value;
    // IsRunning rather than a bare "handle held": a routine cut off by deactivating the hero
    // leaves its handle behind, and regeneration must be able to start again after that.
    if (value > 0.0f && !_regenerationRoutine.IsRunning()) _regenerationRoutine = StartRoutine(HealthRegeneration());
}

void PlayerStats::TakeDamage(float damage) {
    if (_isImmuneToDamage) return;
    AudioSystem::Cue("hit_hero", 0.75f);
    SetCurrentHealth(_currentHealth - damage);
    if (_currentHealth <= 0.0f) {
        PlayerIsDead();
        return;
    }
    if (_player && _player->DamageIndication()) _player->DamageIndication()->ShowDamage();
}

void PlayerStats::PlayerIsDead() {
    _isDead = true;
    // This shared flag also stops PlayerRangeAttack from choosing targets and firing.
    PauseManager::IsPaused = true;
    AudioSystem::Cue("death", 1.0f, 0.8f);
    if (_player && _player->UnitAnimator()) _player->UnitAnimator()->PlayDeadAnimation();
    StartEnemiesDancing();
    KillAllSummoned();
    ShowLoseWindow();
    ThrowWeaponToGround();
    if (GAInstance* analytics = GAInstance::Instance())
        analytics->LevelFailEvent(analytics->CurrentLevel(), analytics->SecondsInLevel(), "hero died");
    if (_hpSlider) tween::Scale(_hpSlider->GetTransform(), 0.0f, 0.3f);
}

void PlayerStats::StartEnemiesDancing() {
    EnemySpawner::Instance().StartDancing();
}

void PlayerStats::KillAllSummoned() {
    if (_player && _player->PlayerSummonedManager()) _player->PlayerSummonedManager()->KillAllSummoned();
}

void PlayerStats::ShowLoseWindow() { CanvasesManager::Instance().SetLooseWindowState(true); }

void PlayerStats::ThrowWeaponToGround() {
    if (_player && _player->EquipmentManager()) _player->EquipmentManager()->ThrowWeaponToGround();
}

// Heals first and waits afterwards, so the first portion comes without a second's delay. With a
// value of 0.02 and a maximum of 250, each pass adds 5 health.
Routine PlayerStats::HealthRegeneration() {
    const WaitSeconds second(1.0);
    while (true) {
        // Checked on each pass, so a write of 0 takes effect when the current wait ends. Being
        // negated, the test also ends the loop on NaN.
        if (!(_healthRegenerationPercent > 0.0f)) {
            _regenerationRoutine.Clear();
            co_return;
        }
        SetCurrentHealth(_currentHealth + _healthRegenerationPercent * _maxHealth);
        if (_currentHealth > _maxHealth) SetCurrentHealth(_maxHealth);
        co_await second;
    }
}

void PlayerStats::ResetValues() {
    SetMaxHealth(_defaultMaxHealth);
    SetCurrentHealth(_defaultMaxHealth);
    // A running regeneration routine is not cut off here; it finds the 0 on its next pass and ends
    // itself.
    _healthRegenerationPercent = 0.0f;
    _isDead = false;
}

void PlayerStats::SetValuesToMax() { SetCurrentHealth(_maxHealth); }

// Adds first and trims after: 240 healed by 30 becomes 270, then 250 if that is the maximum.
void PlayerStats::HealPlayer(float healValue) {
    SetCurrentHealth(_currentHealth + healValue);
    if (_currentHealth > _maxHealth) SetCurrentHealth(_maxHealth);
}

void PlayerStats::SetSlidersState(bool state) {
    if (ProgressBar* bar = _hpSlider.Get()) bar->GetGameObject().SetActive(state);
}

}  // namespace bc
