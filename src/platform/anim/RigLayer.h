#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"

#include <string>
#include <vector>

namespace bc {

/// A fixed pose for some bones (local rotations), blended by `Weight` over what the animator on
/// the same object plays: 1 holds the pose (the hero's arms on a two-handed weapon), 0 leaves the
/// clips alone. Applied by that animator after sampling, while this component is active and enabled.
class RigLayer : public Component {
public:
    struct Target {
        std::string path;  ///< relative to this object, like clip tracks
        Quaternion localRotation;
    };

    float Weight() const { return _weight; }
    /// Clamped to [0, 1].
    void SetWeight(float weight);

    /// Adds (or replaces) the target rotation of a bone; the animator resolves it when it binds.
    void SetTarget(const std::string& path, Quaternion localRotation);
    void SetTargetEuler(const std::string& path, Vector3 eulerDegrees) { SetTarget(path, Quaternion::Euler(eulerDegrees)); }
    const std::vector<Target>& Targets() const { return _targets; }
    /// Bumped whenever the targets change, so the animator knows to bind again.
    unsigned Revision() const { return _revision; }

    void Awake() override;

private:
    float _weight = 1.0f;
    std::vector<Target> _targets;
    unsigned _revision = 0;
};

}  // namespace bc
