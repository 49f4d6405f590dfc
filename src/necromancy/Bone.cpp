/*
 * Animates a bone with tweens: it grows to full size on Start, and Move makes it jump to the
 * origin of the parent that SetBoneParent gave it beforehand.
 */
#include "necromancy/Bone.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace bc {

void Bone::Start() {
    Transform& t = GetTransform();
    // Grows from whatever scale the bone was created with, so one already at 1 shows no change.
    tween::Scale(t, 1.0f, 0.2f).OnComplete([&t] { t.SetLocalScale({1, 1, 1}); });
}

void Bone::SetBoneParent(Transform* parent) { GetTransform().SetParent(parent, true); }

void Bone::Move(Transform*) {
    Transform& t = GetTransform();
    tween::LocalJump(t, Vector3{}, float(Random::Range(1, 5)), 1, Time).OnComplete([&t] { t.SetLocalPosition({}); });
    tween::LocalRotate(t, Quaternion::Identity(), Time);
}

}  // namespace bc
