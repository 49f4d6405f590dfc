/*
 * Waits out a delay in a routine, then sinks the body and destroys it when the move completes.
 * Once sinking starts, an enemy's necrofication module is taken off the manager's list.
 */
#include "hero/ObjectsDestroyer.h"

#include "enemies/EnemyBase.h"
#include "necromancy/GlobalNecroficationManager.h"
#include "platform/core/Prefab.h"
#include "platform/tween/Tween.h"

namespace bc {

void ObjectsDestroyer::DestroyThisObjectAfterDelay(GameObject& obj, float delay) {
    StartRoutine(WaitForDestroy(Ref<GameObject>(obj), delay));
}

Routine ObjectsDestroyer::WaitForDestroy(Ref<GameObject> obj, float delay) {
    co_await WaitSeconds(delay);
    // The body may have been destroyed during the wait.
    GameObject* body = obj.Get();
    if (!body) co_return;
    Transform& t = body->GetTransform();
    // The target is relative to where the body lies after the delay: from height 1 it sinks to -4.
    tween::Move(t, t.Position() + Vector3{0.0f, -5.0f, 0.0f}, 10.0f).OnComplete([obj] { Destroy(obj.Get()); });
    // A sinking enemy can no longer be raised: its necrofication module leaves the ready list.
    if (EnemyBase* enemy = body->GetComponent<EnemyBase>())
        if (EnemyNecroficationModule* module = enemy->NecroficationModule())
            if (GlobalNecroficationManager* manager = GlobalNecroficationManager::InstanceIfAny()) manager->RemoveThis(*module);
}

}  // namespace bc
