#pragma once

#include "hero/HeroAnimatorParameters.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <optional>

namespace bc {

class Player;
class PlayerEquipmentManager;
class PlayerHarvestModule;
class RigLayer;

/// The only component that talks to the hero's animator: game events become animator
/// parameters, and the clips' key-frame events go back to the attack and digging logic.
class UnitAnimator : public Component {
public:
    static constexpr int HashDirectionX = bc::Animator::StringToHash(HeroAnimatorParameters::VelocityX);
    static constexpr int HashDirectionZ = bc::Animator::StringToHash(HeroAnimatorParameters::VelocityZ);
    static constexpr int IsMoving = bc::Animator::StringToHash(HeroAnimatorParameters::IsMoving);
    static constexpr int Digging = bc::Animator::StringToHash(HeroAnimatorParameters::Digging);
    /// Ends the dig loop once the pickaxe is put away.
    static constexpr int DigEnd = bc::Animator::StringToHash(HeroAnimatorParameters::DigEnd);
    static constexpr int Shooting = bc::Animator::StringToHash(HeroAnimatorParameters::Shooting);
    static constexpr int Attack1 = bc::Animator::StringToHash(HeroAnimatorParameters::Swings[0]);
    static constexpr int Attack2 = bc::Animator::StringToHash(HeroAnimatorParameters::Swings[1]);
    static constexpr int Attack3 = bc::Animator::StringToHash(HeroAnimatorParameters::Swings[2]);
    static constexpr int Attack4 = bc::Animator::StringToHash(HeroAnimatorParameters::Swings[3]);
    static constexpr int Voskrese = bc::Animator::StringToHash(HeroAnimatorParameters::Voskrese);
    static constexpr int HandsUp = bc::Animator::StringToHash(HeroAnimatorParameters::HandsUp);
    static constexpr int Dead1 = bc::Animator::StringToHash(HeroAnimatorParameters::Deaths[0]);
    static constexpr int Dead2 = bc::Animator::StringToHash(HeroAnimatorParameters::Deaths[1]);
    static constexpr int Dead3 = bc::Animator::StringToHash(HeroAnimatorParameters::Deaths[2]);
    static constexpr int Dead4 = bc::Animator::StringToHash(HeroAnimatorParameters::Deaths[3]);
    static constexpr int Dead5 = bc::Animator::StringToHash(HeroAnimatorParameters::Deaths[4]);

    /// What the prefab builder wires. `player` and `armsRig` are the hero's own.
    struct Config {
        Player* player = nullptr;
        AnimatorControllerPtr meleeController;   ///< while he holds a melee weapon
        AnimatorControllerPtr rangedController;  ///< while he holds the bow
        RigLayer* armsRig = nullptr;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Walk blend: "IsMoving" and the x/z parts; y is ignored.
    void SetDirectionValue(Vector3 direction);
    /// true starts a swing series on a random one of the four swings; the first false after a
    /// series clears the swing bools and returns the scythe to two hands, later ones only switch
    /// the weapon trail off.
    void MeleeAttack(bool state);
    void SetShootingAnimationState(bool state);
    void SetMeleeAnimatorController();
    void SetRangeAnimatorController();
    void SetDigTrigger();
    void ResetDigTrigger();
    void HandsUpPlay();
    /// Stops the attack animations that run and fires one of the five deaths at random.
    void PlayDeadAnimation();
    void PlayerRessurection();
    void ResetDeathAnimation();
    /// Arm rig weight: 1 holds the arms in the two-handed pose, 0 leaves the clips alone.
    void SetRigEnableState(bool state);
    void SetRigEnableStateAfterDelay(bool isArmed, float delay);

    bc::Animator* Animator() const { return _animator; }
    /// True while a swing's damaging window is open; only the clips' events change it.
    bool IsAttackAnimationPlaying() const { return _isAttackAnimationPlaying; }
    void SetIsAttackAnimationPlaying(bool value);
    /// Counts the damaging windows opened so far: a new number is a new swing.
    int AttackWindowCount() const { return _attackWindowCount; }

    // Animation events raised by the clips.
    void AttackAnimationStarted();
    void AttackAnimationEnded();
    void ArrowAnimationShoted();
    void DigAnimationShoted();

    /// Which attack components are enabled. Without an attack module this comes from the provider
    /// below (tests set it); without one neither attack counts as enabled.
    struct AttackModes {
        bool melee = false;
        bool range = false;
    };
    void SetAttackModesProvider(std::function<AttackModes()> provider) { _attackModesProvider = std::move(provider); }

    void Awake() override;

private:
    Routine RigEnableStateAfterDelay(bool isArmed, float delay);
    void SetRigWeight(float weight);

    AttackModes CurrentAttackModes() const;
    PlayerEquipmentManager* Equipment() const;
    void EnableWeaponTrail(bool state);
    void SetScytheToOneHanded();
    void SetScytheToTwoHanded();
    bool IsHoldingOneHandedSword() const;
    void SpawnArrow();
    void StrikeNearDeposit();

    Player* _player = nullptr;
    AnimatorControllerPtr _meleeAnimatorController;
    AnimatorControllerPtr _rangedAnimatorController;
    RigLayer* _armsRigBuilder = nullptr;
    bc::Animator* _animator = nullptr;
    PlayerHarvestModule* _harvestModule = nullptr;
    bool _isAttackingProcess = false;
    bool _isAttackAnimationPlaying = false;
    int _attackWindowCount = 0;
    std::optional<float> _rigWeightBeforeDig;
    std::function<AttackModes()> _attackModesProvider;
};

}  // namespace bc
