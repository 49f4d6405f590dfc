/*
 * Casts rays from its own object to several heights on the target and fades the occluders they
 * hit. CoveringOccluders gathers the current hits, and LateUpdate merges them into _fading and
 * steps each entry, so an occluder that no longer covers is still driven until it is whole.
 */
#include "platform/camera/OcclusionFader.h"

#include "platform/camera/FadingOccluder.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <algorithm>

namespace bc {

std::vector<FadingOccluder*> OcclusionFader::CoveringOccluders() const {
    std::vector<FadingOccluder*> out;
    const Transform* target = _target.Get();
    if (!target) return out;
    const Vector3 eye = GetTransform().Position();
    for (float height : _heights) {
        const Vector3 toPoint = target->Position() + Vector3{0.0f, height, 0.0f} - eye;
        const float distance = toPoint.Magnitude();
        // An eye practically at the point gives no direction to cast in, and the division below
        // needs a nonzero distance.
        if (distance <= 1e-4f) continue;
        // Takes every hit, as several walls may stand in line, and ends at the point so that
        // things beyond it don't count.
        for (const RaycastHit& hit : Physics::RaycastAll(eye, toPoint / distance, distance)) {
            if (!hit.collider) continue;
            FadingOccluder* occluder = hit.collider->GetComponentInParent<FadingOccluder>();
            // Several rays or colliders can lead to the same occluder; it is listed once.
            if (occluder && occluder->IsActiveAndEnabled() && std::find(out.begin(), out.end(), occluder) == out.end())
                out.push_back(occluder);
        }
    }
    return out;
}

void OcclusionFader::LateUpdate() {
    const std::vector<FadingOccluder*> covering = CoveringOccluders();
    for (FadingOccluder* occluder : covering)
        if (std::find(_fading.begin(), _fading.end(), occluder) == _fading.end()) _fading.emplace_back(occluder);
    // Those no longer covering fade back and leave the list once whole again.
    const float dt = Time::DeltaTime();
    std::erase_if(_fading, [&](const Ref<FadingOccluder>& ref) {
        FadingOccluder* occluder = ref.Get();
        if (!occluder) return true;
        const bool covers = std::find(covering.begin(), covering.end(), occluder) != covering.end();
        return !occluder->StepFade(covers, dt);
    });
}

void OcclusionFader::OnDisable() {
    // The huge time step finishes the fade back in one call, since LateUpdate won't step these
    // while the component is disabled.
    for (const Ref<FadingOccluder>& ref : _fading)
        if (FadingOccluder* occluder = ref.Get()) occluder->StepFade(false, 1e9f);
    _fading.clear();
}

}  // namespace bc
