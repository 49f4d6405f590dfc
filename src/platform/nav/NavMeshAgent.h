#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace bc {

class NavWorld;

/// Walks its object over the nav mesh as one member of the shared crowd (with avoidance of the
/// other agents). The crowd moves agents in the frame's post-update and the agent writes its
/// position (and, with `UpdateRotation`, its facing) into its transform; nothing else should move
/// that transform except `Warp`. Disabling the component takes the agent out of the crowd where it
/// stands; enabling it again puts it back at its transform's position. An agent created before a
/// nav mesh exists waits and joins once there is one.
class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;

    /// Asks the agent to walk to `target`. Meant to be called every frame with a moving target:
    /// the path is re-planned only when the target has moved far enough since the last plan, and
    /// followed in place otherwise. A target off the mesh is replaced by the nearest point on it,
    /// and an unreachable one by the nearest reachable point. False when no point on the mesh is
    /// near `target` (the agent then keeps its previous destination), when no nav mesh exists yet,
    /// or when the agent is disabled.
    bool SetDestination(Vector3 target);
    /// The last destination accepted (as snapped onto the mesh), or the agent's position when none.
    Vector3 Destination() const;
    /// Changes whenever `Destination()` may have: another point accepted, the destination dropped
    /// (a stop, a warp), the agent leaving or joining the navigation. Equal counts mean the same
    /// accepted destination, without asking the navigation for it.
    uint32_t DestinationChanges() const { return _destinationChanges; }
    /// Forgets the destination and path; the agent slows down and stands.
    void ResetPath();

    /// Top speed in units per second (default 3.5).
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    /// Top acceleration in units per second squared (default 8).
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    /// The agent stands once it is this close to its destination along its path (default 0); it
    /// eases in to stand a few centimetres inside it.
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance);
    /// Turning speed in degrees per second when `UpdateRotation` is on (default 120).
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond);
    /// Whether the agent turns its transform to face where it walks (default true).
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }
    /// Avoidance radius (default 0.5). The mesh is carved for `NavMeshSettings::AgentRadius`.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    /// Areas the agent may walk (see `NavMesh`), default all.
    int AreaMask() const { return _areaMask; }
    void SetAreaMask(int mask);

    /// Current velocity in units per second (zero while out of the crowd).
    Vector3 Velocity() const;
    /// Overrides the current velocity. Zero stops the agent at once and drops its move target:
    /// it stays where it is until the next `SetDestination`. Any other value is the velocity it
    /// has this instant; it then steers on along its path.
    void SetVelocity(Vector3 velocity);
    /// While stopped the agent keeps its destination and path but stands still (decelerating).
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped);

    /// A path to the current destination exists (also while standing at the destination).
    bool HasPath() const;
    /// A destination was given whose path is still being planned (meanwhile the agent follows
    /// its previous path, if any).
    bool PathPending() const;
    /// Distance along the path to the destination; an estimate (never too long) while the path
    /// is longer than the corners the crowd looks ahead, the straight-line distance while the
    /// path is pending, 0 without a destination.
    float RemainingDistance() const;
    /// Standing in the crowd on a nav mesh polygon.
    bool IsOnNavMesh() const;

    /// Puts the agent at the nearest point on the mesh to `position` (drops its path); false, and
    /// nothing moves, when no mesh is near.
    bool Warp(Vector3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;

    NavWorld* World() const;

    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    float _angularSpeed = 120.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _areaMask = -1;
    bool _updateRotation = true;
    bool _isStopped = false;
    /// Slot in the service's agent table while enabled, -1 otherwise.
    int _slot = -1;
    /// The crowd member's velocity as the last step left it (or as set since), zero out of the
    /// crowd: kept here by the navigation for the units that ask every frame.
    Vector3 _velocity{};
    /// Counted by the navigation (see `DestinationChanges`).
    uint32_t _destinationChanges = 0;
    /// The destination as the navigation last accepted it, kept beside the velocity for the
    /// units that compare it every frame.
    Vector3 _destination{};
    bool _hasDestination = false;
};

}  // namespace bc
