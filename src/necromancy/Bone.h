#pragma once

#include "platform/core/Component.h"

namespace bc {

/// One bone piece of a skeleton being put together: it grows in when it first appears, and can
/// leap onto a new parent.
class Bone : public Component {
public:
    /// Seconds of the leap (the 32-bit 0.7 that necrofication's steps use too).
    static constexpr float Time = 0.7f;

    /// Re-parents the bone under `parent`, keeping its world position.
    void SetBoneParent(Transform* parent);
    /// Leaps to the local origin of its current parent with a whole-number jump height of 1 to 4
    /// and turns to the parent's rotation. The argument is not read.
    void Move(Transform* target);

    void Start() override;
};

}  // namespace bc
