#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace bc {

class Animation;
class ParticleSystem;

/// The wardrobe's chest: pops in when the window opens, shrinks away when it closes, and jumps
/// with a puff whenever an item comes out.
class InventoryChest : public Component {
public:
    /// All optional.
    void Configure(Transform* model, Animation* animation, ParticleSystem* poofEffect);

    /// true: shown, the model grows from 0 over 1 s and then wobbles; the lid clip plays at once.
    /// false: the model shrinks to 0.1 over 0.5 s, then the chest hides.
    void SetChestActive(bool state);
    /// A short punch of the model and the puff.
    void PlayPartSpawnAnimations();

private:
    Transform* _model = nullptr;
    Animation* _animation = nullptr;
    ParticleSystem* _poofEffect = nullptr;
};

}  // namespace bc
