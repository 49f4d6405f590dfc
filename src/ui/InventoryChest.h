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
    /// What the scene builder wires, all optional and all the chest's own.
    struct Config {
        Transform* model = nullptr;
        Animation* animation = nullptr;
        ParticleSystem* poofEffect = nullptr;
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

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
