/*
 * Scales the backpack's pickaxe in and out with tweens and switches its object off once hidden.
 * Start records the full size that showing grows back to.
 */
#include "hero/PlayerBackpack.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace bc {

void PlayerBackpack::Start() {
    if (_pickAxe) _pickAxedDefaultScale = _pickAxe->LocalScale();
}

void PlayerBackpack::SetPickAxeVisibility(bool state, float time) {
    if (!_pickAxe) return;
    Transform* pickAxe = _pickAxe;
    // A hide still running would otherwise switch off the pickaxe that this call shows.
    tween::Kill(*pickAxe);
    if (state) {
        pickAxe->GetGameObject().SetActive(true);
        const Vector3 scale = _pickAxedDefaultScale;
        tween::Scale(*pickAxe, scale, time).OnComplete([pickAxe, scale] { pickAxe->SetLocalScale(scale); });
        return;
    }
    tween::Scale(*pickAxe, 0.0f, 1.0f).OnComplete([pickAxe] {
        pickAxe->SetLocalScale(Vector3::Zero());
        pickAxe->GetGameObject().SetActive(false);
    });
}

}  // namespace bc
