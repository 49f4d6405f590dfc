#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace bc {

class Player;
class WeaponBase;

/// The weapon in the hero's hand: which one it is, the scythe's two grips (across the body at
/// rest, in the hand while swinging), the hands-up gesture, the default club for a fight level,
/// the horns a helm hides, and the weapon dropped when he dies.
class PlayerEquipmentManager : public Component {
public:
    /// Seconds a scythe takes to slide into a grip.
    static constexpr float GripSeconds = 0.3f;
    /// Seconds the horns take to shrink or grow.
    static constexpr float HornsSeconds = 0.5f;

    /// What the prefab builder wires; the transforms belong to the hero's own rig.
    struct Config {
        Player* player = nullptr;
        /// A scythe at rest, held across the body with both hands.
        Transform* scytheTwoHandedPoint = nullptr;
        /// The right hand's grip; the wardrobe's weapon point is this same transform.
        Transform* weaponOneHandedPoint = nullptr;
        Transform* horns = nullptr;
        /// The weapon given to an empty-handed hero entering a fight level.
        Template<WeaponBase> club;
        /// The layer a dropped weapon lies on; negative keeps its own.
        int droppedWeaponLayer = -1;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// The weapon in hand; null when he holds none (or it was destroyed).
    WeaponBase* CurrentWeapon() const { return _currentWeapon.Get(); }
    /// Stores the weapon and lets the arm rig go unless it is a scythe (or nothing): only a
    /// scythe at rest is held in the two-handed pose.
    void SetCurrentWeapon(WeaponBase* weapon);

    /// A scythe moves into the hand grip and the arm rig lets go; other weapons stay as they are.
    void SetScytheToOneHanded();
    /// A scythe moves back across the body and the arm rig closes on it.
    void SetScytheToTwoHanded();

    /// Raises his hands (a scythe goes to one hand first and back after), unless the gesture is
    /// already playing: every rising minion asks for it and one gesture serves them all.
    void HandsUp();
    /// The same gesture started afresh, stopping one that plays: a new weapon always gets its own.
    void RestartHandsUp();
    bool IsHandsUpPlaying() const { return static_cast<bool>(_handsUpRoutine); }

    /// false shrinks the horns to 0.1 over 0.5 s and then hides them; true shows and grows them.
    void SetHornsVisibility(bool value);
    /// A club in hand when he holds no weapon; otherwise nothing.
    void CheckForWeapon();
    /// The weapon in hand falls from it as a solid physical object; `CurrentWeapon` keeps it.
    void ThrowWeaponToGround();

private:
    Routine HandsUpRoutine();
    void MoveScytheTo(Transform* point, bool rigState);
    void SetRig(bool state);

    Player* _player = nullptr;
    Transform* _scytheTwoHandedPoint = nullptr;
    Transform* _weaponOneHandedPoint = nullptr;
    Transform* _horns = nullptr;
    Template<WeaponBase> _club;
    int _droppedWeaponLayer = -1;
    Ref<WeaponBase> _currentWeapon;
    RoutineHandle _handsUpRoutine;
};

}  // namespace bc
