#include "platform/anim/RigLayer.h"

#include "platform/anim/Animator.h"
#include "platform/math/Mathf.h"

namespace bc {

void RigLayer::SetWeight(float weight) { _weight = Mathf::Clamp01(weight); }

void RigLayer::SetTarget(const std::string& path, Quaternion localRotation) {
    ++_revision;
    for (Target& t : _targets)
        if (t.path == path) {
            t.localRotation = localRotation.Normalized();
            return;
        }
    _targets.push_back(Target{path, localRotation.Normalized()});
}

void RigLayer::Awake() {
    // The animator may have bound its bones before this layer existed.
    if (Animator* animator = GetComponent<Animator>()) animator->_rigsDirty = true;
}

}  // namespace bc
