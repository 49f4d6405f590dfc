#include "resources/Magnet.h"

#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "resources/LevelResourceDropChance.h"
#include "hero/PlayerNonRotatingTransformObject.h"
#include "resources/PlayerTaker.h"
#include "resources/ResourceTally.h"

#include <vector>

namespace bc {

void Magnet::CollectAction() {
    ++ResourceTally::Instance().magnetsCollected;
    LevelResourceDropChance* table = LevelDropTable();
    if (!table) return;
    Transform& follow = PlayerNonRotatingTransformObject::Instance().GetTransform();
    const Vector3 here = GetTransform().Position();
    // A copy: pieces taken while they fly leave the world, not the list.
    const std::vector<Ref<Rigidbody>> pieces = table->SpawnedResources();
    for (const Ref<Rigidbody>& ref : pieces) {
        Rigidbody* body = ref.Get();
        if (!body || PlayerTaker::IsBeingTaken(*body)) continue;
        if ((body->GetTransform().Position() - here).Magnitude() > _range) continue;
        // Pulled, a piece flies with the tween: a dynamic body would keep falling and colliding.
        body->SetIsKinematic(true);
        Transform& t = body->GetTransform();
        tween::Kill(t);
        t.SetParent(&follow, true);
        tween::LocalJump(t, Vector3::Zero(), 5.0f, 1, 1.0f);
    }
}

}  // namespace bc
