/*
 * Collects necrofication modules and starts them together when the raise key is pressed. The press
 * launches a routine that plays the hero's gesture, weapon feedback and particles, waits
 * RiseDelay, then takes over the list and starts each module still alive. Modules are compared by
 * address, so one object holds at most one place.
 */
#include "necromancy/GlobalNecroficationManager.h"

#include "hero/Player.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "necromancy/EnemyNecroficationModule.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace bc {

void GlobalNecroficationManager::AddToList(EnemyNecroficationModule& module) {
    const bool listed = std::any_of(_enemiesReadyToNecrofication.begin(), _enemiesReadyToNecrofication.end(),
                                    [&](const Ref<EnemyNecroficationModule>& m) { return m.Get() == &module; });
    if (!listed) _enemiesReadyToNecrofication.emplace_back(module);
}

void GlobalNecroficationManager::RemoveThis(EnemyNecroficationModule& module) {
    std::erase_if(_enemiesReadyToNecrofication, [&](const Ref<EnemyNecroficationModule>& m) { return m.Get() == &module; });
}

void GlobalNecroficationManager::Update() {
    if (Input::GetKeyDown(Key::Space)) StartRiseAll();
}

// The handle is not kept, so a rise that has begun cannot be cancelled from here.
void GlobalNecroficationManager::StartRiseAll() { StartRoutine(RiseAll()); }

Routine GlobalNecroficationManager::RiseAll() {
    Player& hero = Player::Instance();
    // One gesture at a time: a rise while his hands are still up does not start another.
    if (PlayerEquipmentManager* equipment = hero.EquipmentManager()) equipment->HandsUp();
    else if (UnitAnimator* animator = hero.UnitAnimator()) animator->HandsUpPlay();
    // The weapon in the hero's hand plays its rise feedback, if it has one.
    if (WeaponBase* weapon = hero.GetGameObject().GetComponentInChildren<WeaponBase>()) weapon->PlayOnNecroficationRiseFeedback();
    if (_riseParticles) {
        Transform& t = hero.GetTransform();
        ParticleSystem& effect = Instantiate(_riseParticles, t.Position() + Vector3{0, 1, 0}, Quaternion::Identity(), &t);
        effect.Play();
        // Gone once its last particle has faded.
        Destroy(&effect.GetGameObject(), effect.Duration() + effect.StartLifetime());
    }
    // The list is read only after this wait, so a module added within the 0.3 s is still raised
    // and one removed in that time is not.
    co_await WaitSeconds(RiseDelay);
    // Moving the list into a local first means the loop is unaffected if starting a module changes
    // the member list. When two rises overlap, the first to get here takes the modules and the
    // second finds only those added since.
    const std::vector<Ref<EnemyNecroficationModule>> ready = std::move(_enemiesReadyToNecrofication);
    _enemiesReadyToNecrofication.clear();
    for (const Ref<EnemyNecroficationModule>& ref : ready)
        if (EnemyNecroficationModule* module = ref.Get()) module->StartProcess();
}

}  // namespace bc
