#pragma once

#include "platform/core/Engine.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

namespace bc {

class CharacterController;
class Collider;
class Rigidbody;
struct RaycastHit;
enum class QueryTriggerInteraction;
namespace physics_detail {
struct WorldImpl;
}

/// The Bullet world of the engine: colliders and bodies register here while enabled and active.
/// Each fixed step syncs kinematic bodies and moving colliders from their transforms, steps the
/// simulation, writes dynamic bodies back, then sends the trigger enter/exit changes of the step.
class PhysicsWorld : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Physics;
    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnFixedStep(float dt) override;

    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);
    std::vector<Collider*> TriggerContacts(const Collider& collider) const;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    /// Kinematic bodies without a shape (held gear) are kept out of Bullet's world, which they
    /// could not touch anyway; off puts them in it like every other body (to compare costs).
    void SetParkShapelessBodies(bool park);
    /// Each step poses in Bullet only the colliders and bodies whose transform moved since the
    /// last step; off reads and sets every pose each step (to compare costs).
    void SetSkipUnmovedPoses(bool skip);

    /// Colliders and bodies currently in the simulation (for the overlay and tests).
    size_t ColliderCount() const;
    size_t BodyCount() const;
    /// Trigger pairs overlapping after the last step.
    size_t TriggerPairCount() const;
    /// Pairs the broadphase holds now (ignored layers never enter it).
    size_t BroadphasePairCount() const;

private:
    // The physics components register, mark and drop themselves; game code goes through them.
    friend class CharacterController;
    friend class Collider;
    friend class Rigidbody;

    physics_detail::WorldImpl& Impl() { return *_impl; }

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    /// Ends every trigger pair of `collider` now, calling the exit handlers of both sides.
    void EndPairsWithExit(Collider& collider);
    void MarkDirty(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void MarkDirty(Rigidbody& body);
    /// The registered colliders at and below `object` are rebuilt before the next step or query.
    void MarkSubtreeDirty(GameObject& object);
    /// From a component's destructor when the scene is torn down without callbacks: drops the
    /// Bullet side without walking the (half-destroyed) hierarchy.
    void Forget(Collider& collider);
    void Forget(Rigidbody& body);

    void Drop(Collider& collider, bool walkHierarchy);
    void Drop(Rigidbody& body, bool walkHierarchy);
    std::unique_ptr<physics_detail::WorldImpl> _impl;
};

}  // namespace bc
