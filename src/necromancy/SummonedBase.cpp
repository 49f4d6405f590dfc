/*
 * Carries a minion from its standing up to its removal. OnEnable fills its health, takes a follow
 * point and holds movement and attack back for a moment. TakeDamage then lowers the health until
 * KillIt; being slain and dying with the hero share DieWhereItStands, which strips the working
 * parts at once but leaves the body for a timed removal. ForceKill bypasses that path, so it plays
 * no death and does not raise IsDead.
 */
#include "necromancy/SummonedBase.h"

#include "enemies/EnemyDamageIndication.h"
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedAttack.h"
#include "platform/audio/AudioSystem.h"
#include "platform/graphics/Outline.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ProgressBar.h"

namespace bc {

void SummonedBase::Configure(const Config& config) {
    _summonedAgentMover.Reset(config.agentMover);
    _attackModule.Reset(config.attackModule);
    _enemyAnimator = config.animator;
    _enemyDamageIndication.Reset(config.damageIndication);
    _healthBar.Reset(config.healthBar);
    _maxHp = config.maxHp;
    _model.Reset(config.model);
}

// Null when there is no hero or he has no roster; the callers then go on without one.
PlayerSummonedManager* SummonedBase::Roster() {
    Player* hero = Player::InstanceIfAny();
    return hero ? hero->PlayerSummonedManager() : nullptr;
}

// Runs at each enabling, so a minion switched off and on again is back at full health and asks for
// a follow point once more.
void SummonedBase::OnEnable() {
    SetCurrentHp(_maxHp);
    Initialize();
    StartRoutine(EnableScriptsAfterDelay(StartUpDelay));
}

void SummonedBase::Initialize() {
    PlayerSummonedManager* roster = Roster();
    if (SummonedAgentMover* mover = _summonedAgentMover.Get())
        mover->SetPlayerFollowingPoint(roster ? roster->ReturnFreePoint() : nullptr);
}

Routine SummonedBase::EnableScriptsAfterDelay(float delay) {
    if (SummonedAttack* attack = _attackModule.Get()) attack->SetEnabled(false);
    if (SummonedAgentMover* mover = _summonedAgentMover.Get()) mover->SetEnabled(false);
    co_await WaitSeconds(delay);
    // The references are looked up again after the wait, because the minion may have died during
    // it and lost these parts.
    if (SummonedAttack* attack = _attackModule.Get()) attack->SetEnabled(true);
    if (SummonedAgentMover* mover = _summonedAgentMover.Get()) {
        // The agent comes on before the mover, whose Update does nothing while the agent is
        // disabled.
        if (NavMeshAgent* agent = mover->Agent()) agent->SetEnabled(true);
        mover->SetEnabled(true);
    }
}

void SummonedBase::SetCurrentHp(float value) {
    _currentHp = value;
    if (ProgressBar* bar = _healthBar.Get()) bar->Set(0.0f, _maxHp, value);
}

void SummonedBase::TakeDamage(float damage) {
    // Destruction waits for the end of the frame: a second lethal hit in the same frame must
    // not run the death again.
    if (_hasDied) return;
    AudioSystem::Cue("hit_minion", 0.45f);
    // The stored health is not clamped: a blow of 30 at 20 health leaves -10, and exactly 0 is
    // lethal too.
    SetCurrentHp(_currentHp - damage);
    if (_currentHp <= 0.0f) {
        KillIt();
        return;
    }
    if (EnemyDamageIndication* flash = _enemyDamageIndication.Get()) flash->ShowDamage();
}

void SummonedBase::DestroyScripts() {
    if (SummonedAgentMover* mover = _summonedAgentMover.Get()) {
        // Disabling stops the part at once, while Destroy takes effect only at the end of the
        // frame; that is why the mover can still be asked for its agent below.
        mover->SetEnabled(false);
        Destroy(mover);
        if (NavMeshAgent* agent = mover->Agent()) {
            agent->SetEnabled(false);
            Destroy(agent);
        }
    }
    if (SummonedAttack* attack = _attackModule.Get()) {
        // Clearing the target stops the swing routine and turns the swing bools off, which has to
        // happen while the attack still exists.
        attack->SetTargetToAttack(nullptr);
        attack->SetEnabled(false);
        Destroy(attack);
    }
    if (EnemyDamageIndication* flash = _enemyDamageIndication.Get()) Destroy(flash);
}

void SummonedBase::KillIt() { DieWhereItStands(true); }

void SummonedBase::KillItWhenPlayerIsDead() {
    // A minion already slain in this frame must not die again. KillIt needs no such test, as
    // TakeDamage makes it first.
    if (_hasDied) return;
    DieWhereItStands(false);
}

void SummonedBase::DieWhereItStands(bool slain) {
    // Set before anything else, so that damage arriving during the steps below is ignored.
    _hasDied = true;
    // A higher, shorter fall than an enemy's: the bones of one of the hero's own.
    AudioSystem::Cue("death", 0.45f, 1.35f);
    DestroyScripts();
    if (slain)
        if (PlayerSummonedManager* roster = Roster()) roster->RemoveSummoned(*this);
    // The body stays for five seconds, leaving time for the death animation.
    ObjectsDestroyer::Instance().DestroyThisObjectAfterDelay(GetGameObject(), 5.0f);
    if (_enemyAnimator) _enemyAnimator->Dead();
    for (Outline* outline : GetGameObject().GetComponentsInChildren<Outline>(true)) Destroy(outline);
    if (slain) {
        if (ProgressBar* bar = _healthBar.Get()) {
            // Held as a Ref because the bar may be destroyed before the 0.3 second shrink
            // completes.
            Ref<GameObject> barObject(bar->GetGameObject());
            tween::Scale(bar->GetTransform(), 0.0f, 0.3f).OnComplete([barObject] { Destroy(barObject.Get()); });
        }
    }
    IsDead.Invoke();
    // Removes only this component; the game object remains until the delayed destruction.
    // Listeners of IsDead have been called by now and could still read the hub.
    Destroy(this);
}

void SummonedBase::ForceKill() {
    if (PlayerSummonedManager* roster = Roster()) roster->RemoveSummoned(*this);
    Destroy(&GetGameObject());
}

}  // namespace bc
