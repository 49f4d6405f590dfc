#pragma once

#include "platform/math/Vector3.h"

#include <cmath>
#include <vector>

namespace bc {

class Collider;

/// One hit of a ray query.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    /// Valid until the end of the frame (destruction is deferred); may be disabled by then.
    Collider* collider = nullptr;
};

/// Whether ray and overlap queries report trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

/// Queries and settings of the physics world of the current engine.
class Physics {
public:
    static constexpr int AllLayers = ~0;

    /// Every collider the ray crosses within `maxDistance`, in no promised order. Rays starting
    /// inside a shape do not hit that shape. A zero direction hits nothing.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                                              int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// The nearest hit; false (and `hit` untouched) when nothing is hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Colliders whose shape touches the sphere.
    static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// The colliders `collider` is in a trigger pair with after the last physics step: those it
    /// has had `OnTriggerEnter` for and no exit yet. Empty while it is not in the simulation.
    /// Valid until the end of the frame, like ray hits.
    static std::vector<Collider*> TriggerContacts(const Collider& collider);

    /// Layers 0-31; out-of-range layers are ignored (logged). Kept across scene loads.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Default (0, -9.81, 0).
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
};

}  // namespace bc
