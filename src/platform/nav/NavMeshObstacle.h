#pragma once

#include "platform/core/Component.h"

namespace bc {

/// A moving body the crowd's agents never stand inside, driven by its own transform (a
/// character the player steers, say). After each crowd step, an agent closer to it than the two
/// radii (on the ground plane, within about their heights) is moved out to that distance along
/// the mesh; the obstacle itself never gives way. Agents do not steer round it beforehand: one
/// walking into it slides round its edge. While disabled it keeps nobody out.
class NavMeshObstacle : public Component {
public:
    /// Radius in world units, added to each agent's own (default 0.5).
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;

    float _radius = 0.5f;
    float _height = 2.0f;
    /// Slot in the service's obstacle table while enabled, -1 otherwise.
    int _slot = -1;
};

}  // namespace bc
