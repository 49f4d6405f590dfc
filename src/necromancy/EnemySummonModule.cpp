/*
 * Raises a minion when the hero stays inside a trigger volume long enough. Entering starts a
 * countdown routine, leaving stops it, and a countdown that runs out spawns the minion, adds it to
 * the hero's roster and removes this component. Until SetCanSpawn arms the spot, both trigger
 * handlers return at once.
 */
#include "necromancy/EnemySummonModule.h"

#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace bc {

void EnemySummonModule::Configure(const Config& config) {
    _summonedTemplate = config.summonedTemplate;
    _collider = config.collider;
    _summonDelay = config.summonDelay;
    _summonParticles = config.summonParticles;
}

void EnemySummonModule::SetCanSpawn(bool value) {
    _canSpawn = value;
    if (value && _collider) _collider->SetEnabled(true);
}

void EnemySummonModule::OnTriggerEnter(Collider& other) {
    if (!_canSpawn || !other.GetGameObject().GetComponent<Player>()) return;
    // A further entry during a running countdown neither restarts it nor adds a second one.
    if (!_summonRoutine.IsRunning()) _summonRoutine = StartRoutine(WaitForSummon());
}

void EnemySummonModule::OnTriggerExit(Collider& other) {
    if (!_canSpawn || !other.GetGameObject().GetComponent<Player>()) return;
    if (_summonRoutine) StopRoutine(_summonRoutine);
    // Progress is not kept: leaving after 2 s of a 3 s delay means the next entry waits the full 3
    // s.
    _summonRoutine.Clear();
}

Routine EnemySummonModule::WaitForSummon() {
    co_await WaitSeconds(_summonDelay);
    Summon();
}

void EnemySummonModule::Summon() {
    const Vector3 at = GetTransform().Position();
    if (_summonedTemplate) {
        SummonedBase& minion = Instantiate(_summonedTemplate, at, Quaternion::Identity());
        minion.Initialize();
        if (_summonParticles) {
            ParticleSystem& effect = Instantiate(_summonParticles, at, Quaternion::Identity());
            effect.Play();
            Destroy(&effect.GetGameObject(), effect.Duration());
        }
        if (PlayerSummonedManager* roster = Player::Instance().PlayerSummonedManager()) roster->AddSummoned(minion);
    }
    // Runs even without a template, so the spot is used up either way.
    Destroy(this);
}

}  // namespace bc
