/*
 * Holds an enemy's health and turns each hit into a sound, a damage number and either a flash or
 * the death sequence. The death sequence runs at most once, guarded by _hasDied, and takes the
 * enemy apart in a fixed order: parts off, death animation, spawner list, loot, then the death
 * notice and the body's next stage. Parts that can vanish before the body are held through Ref and
 * looked up again at each use.
 */
#include "enemies/EnemyBase.h"

#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAnimatorBase.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyDamageIndication.h"
#include "enemies/EnemyEquipment.h"
#include "enemies/EnemySpawner.h"
#include "hero/ObjectsDestroyer.h"
#include "necromancy/EnemyNecroficationModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/tween/Tween.h"
#include "platform/graphics/WorldBar.h"
#include "platform/ui/ProgressBar.h"
#include "resources/LevelResourceDropChance.h"
#include "ui/DamageNumbers.h"

namespace bc {

void EnemyBase::Configure(const Config& config) {
    _enemyAgentMover.Reset(config.agentMover);
    _enemyAttackModule.Reset(config.attackModule);
    _enemyAnimator = config.animator;
    _enemyDamageIndication.Reset(config.damageIndication);
    _enemyNecroficationModule.Reset(config.necroficationModule);
    _enemyEquipment = config.equipment;
    _deadFloorParticles = config.deadFloorParticles;
    _deadParticles = config.deadParticles;
    _healthBar.Reset(config.healthBar);
    _particlesSizeModifier = config.particlesSizeModifier;
    _maxHp = config.maxHp;
    _extractWhenDead.Reset(config.extractWhenDead);
}

// Health is filled from _maxHp, so Configure has to run before the first enabling. Enabling again
// refills health but leaves _hasDied as it was.
void EnemyBase::OnEnable() { SetCurrentHp(_maxHp); }

void EnemyBase::SetCurrentHp(float value) {
    // Stored without clamping: 10 health minus 25 damage leaves -15, which is why death is tested
    // with <= 0 and not with equality.
    _currentHp = value;
    if (ProgressBar* bar = _healthBar.Get()) bar->Set(0.0f, _maxHp, value);
}

void EnemyBase::TakeDamage(float damage) {
    // Its movement, attack and flash are gone after the first death sequence; a second one
    // would also roll the loot and notify the minions twice.
    if (_hasDied) return;
    AudioSystem::Cue("hit_enemy", 0.5f);
    SetCurrentHp(_currentHp - damage);
    // Spawned after the subtraction, because the last argument says whether this hit was the
    // deadly one (30 health, 30 damage gives 0, so true), and before KillIt starts shrinking the
    // bar that NumberOrigin measures from.
    if (DamageNumbers* numbers = DamageNumbers::InstanceIfAny()) numbers->Spawn(NumberOrigin(), damage, _currentHp <= 0.0f);
    if (_currentHp <= 0.0f) {
        KillIt();
        return;
    }
    if (EnemyDamageIndication* flash = _enemyDamageIndication.Get()) flash->ShowDamage();
}

Vector3 EnemyBase::NumberOrigin() const {
    // Just over the health bar, which floats over the head.
    if (const ProgressBar* bar = _healthBar.Get())
        if (const WorldBar* world = bar->GetGameObject().GetComponent<WorldBar>())
            return bar->GetTransform().Position() + world->Offset() + Vector3(0.0f, 0.3f, 0.0f);
    // Without a bar, or with a bar that has no WorldBar, the number starts 2.5 units above the
    // enemy's origin.
    return GetTransform().Position() + Vector3(0.0f, 2.5f, 0.0f);
}

void EnemyBase::KillIt() {
    // Set before anything else, so a hit caused by a later step, such as an IsDead listener,
    // returns early in TakeDamage.
    _hasDied = true;
    AudioSystem::Cue("death", 0.6f);
    SpawnDeadParticles();

    // Destruction waits for the end of the frame; switching them off now keeps the rest of this
    // frame from moving, swinging or flashing the body.
    if (EnemyAgentMover* mover = _enemyAgentMover.Get()) {
        // The agent is reached through the mover, so it is dealt with first, while the mover is
        // still there to ask.
        if (NavMeshAgent* agent = mover->Agent()) {
            agent->SetEnabled(false);
            Destroy(agent);
        }
        mover->SetEnabled(false);
        Destroy(mover);
    }
    if (EnemyAttack* attack = _enemyAttackModule.Get()) {
        attack->SetEnabled(false);
        Destroy(attack);
    }
    if (EnemyDamageIndication* flash = _enemyDamageIndication.Get()) Destroy(flash);

    if (_enemyAnimator) _enemyAnimator->Dead();
    EnemySpawner::Instance().RemoveDestroyedEnemy(*this);
    // A custom roll replaces the level's table entirely; with neither of them, nothing drops.
    if (_lootRoll)
        _lootRoll(GetTransform().Position());
    else if (LevelResourceDropChance* loot = LevelDropTable())
        loot->CheckForSpawn(GetTransform().Position());
    ObjectsDestroyer::Instance().DestroyThisObjectAfterDelay(GetGameObject(), 10.0f);
    // Only scheduled here, so the module still exists for the StartProcess call further down.
    if (EnemyNecroficationModule* module = _enemyNecroficationModule.Get()) Destroy(module, 10.0f);

    if (ProgressBar* bar = _healthBar.Get()) {
        // The callback runs 0.3 s later and the bar may be gone by then, so it captures a Ref
        // instead of a raw pointer.
        Ref<GameObject> barObject(bar->GetGameObject());
        tween::Scale(bar->GetTransform(), 0.0f, 0.3f).OnComplete([barObject] { Destroy(barObject.Get()); });
    }
    for (Outline* outline : GetGameObject().GetComponentsInChildren<Outline>(true)) Destroy(outline);

    // Listeners run once the enemy is marked dead and off the spawner's list, but before the
    // body's module starts its process.
    IsDead.Invoke();
    if (EnemyNecroficationModule* module = _enemyNecroficationModule.Get()) module->StartProcess();

    // Taken out of the hierarchy so that destroying the enemy's object later does not take this
    // piece along.
    if (Transform* extract = _extractWhenDead.Get()) extract->SetParent(nullptr, true);
}

void EnemyBase::SpawnDeadParticles() {
    const Vector3 at = GetTransform().Position();
    // The effects keep the rotation their templates have, not the enemy's.
    ParticleSystem* floor = _deadFloorParticles ? &Instantiate(_deadFloorParticles, at, _deadFloorParticles.RootRotation()) : nullptr;
    ParticleSystem* burst = _deadParticles ? &Instantiate(_deadParticles, at, _deadParticles.RootRotation()) : nullptr;
    // Multiplies the scale the template came with: a scale of 2 and a modifier of 1.5 give 3.
    if (floor) floor->GetTransform().SetLocalScale(floor->GetTransform().LocalScale() * _particlesSizeModifier);
    if (burst) burst->GetTransform().SetLocalScale(burst->GetTransform().LocalScale() * _particlesSizeModifier);
    // The burst goes after its own particle lifetime, while the floor effect stays a fixed 10 s,
    // the same delay the body is given.
    if (burst) Destroy(&burst->GetGameObject(), burst->StartLifetime());
    if (floor) Destroy(&floor->GetGameObject(), 10.0f);
}

void EnemyBase::ForceKill() {
    // KillIt is bypassed, so the enemy has to be taken off the spawner's list here; _hasDied stays
    // false.
    EnemySpawner::Instance().RemoveDestroyedEnemy(*this);
    Destroy(&GetGameObject());
}

// Calls only the equipment and the animator; the mover and the attack are not switched off here.
void EnemyBase::StartDance() {
    if (_enemyEquipment) _enemyEquipment->ThrowWeapon();
    if (_enemyAnimator) _enemyAnimator->Dance();
}

}  // namespace bc
