/*
 * Keeps a body's settings and motion on the component and passes them to a Bullet body once `_rec`
 * points at one. Setters such as mass and drag store the value, then Reapply pushes it at once or
 * marks the body dirty. Velocity and force calls branch on `_rec`: with it they act on Bullet
 * directly, without it they gather in members. Enabling registers the body with the world, while
 * disabling, destroying and the destructor take it out again.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace bc {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
    if (_rec && _world) _world->Forget(*this);
}

void Rigidbody::OnEnable() { GetGameObject().GetScene().GetEngine().GetService<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
    if (_world) _world->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    if (_world) _world->Unregister(*this);
}

void Rigidbody::Reapply() {
    // A body out of the world may still point at a shape being rebuilt: its next build applies
    // the settings instead.
    if (!_rec || !_world) return;
    // In the world, settings change in place with no rebuild.
    if (_rec->inWorld)
        _world->Impl().ApplyBodySettings(*_rec);
    else
        _world->MarkDirty(*this);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division by `_mass` in ApplyLinear finite: a mass of 0 is stored as
    // 1e-4.
    _mass = std::max(mass, 1e-4f);
    Reapply();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again must not mark the body and its whole subtree dirty.
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (_rec && kinematic) {
        // Kinematic bodies carry no momentum; a later switch back starts at rest.
        _rec->SettleVelocity();
        _rec->body->setLinearVelocity(btVector3(0, 0, 0));
        _rec->body->setAngularVelocity(btVector3(0, 0, 0));
        // Forces added since the last step go too, not only the velocities.
        _rec->body->clearForces();
    }
    if (_world) {
        _world->MarkDirty(*this);
        // Shapes on child objects join a dynamic body and ride a kinematic one on their own.
        _world->MarkSubtreeDirty(GetGameObject());
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    Reapply();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    Reapply();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    Reapply();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    Reapply();
}

Vector3 Rigidbody::Velocity() const {
    // Reads the same member SetVelocity writes without a record, so the read-add-write in
    // ApplyLinear works in both states.
    if (!_rec) return _velocity;
    _rec->SettleVelocity();
    return FromBt(_rec->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (_isKinematic) return;
    if (_rec) {
        _rec->body->setLinearVelocity(ToBt(velocity) * _rec->body->getLinearFactor());  // locked axes stay still
        // Bullet does not wake a sleeping body on a velocity change, so without this it would stay
        // put.
        _rec->body->activate(true);
    } else {
        _velocity = velocity;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (!_rec) return _angularVelocity;
    _rec->SettleVelocity();
    return FromBt(_rec->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (_isKinematic) return;
    if (_rec) {
        _rec->body->setAngularVelocity(ToBt(velocity) * _rec->body->getAngularFactor());
        _rec->body->activate(true);
    } else {
        _angularVelocity = velocity;
    }
}

void Rigidbody::ApplyLinear(Vector3 v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            // Bullet divides by mass again: 3 m/s^2 on a mass of 2 goes in as 6 N.
            const Vector3 force = mode == ForceMode::Force ? v : v * _mass;
            if (_rec) {
                _rec->body->applyCentralForce(ToBt(force));
                _rec->body->activate(true);
            } else {
                _pendingForce += force;
            }
            break;
        }
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of 10 on a mass of 2 adds 5 m/s. Going through SetVelocity also handles
            // locked axes and waking.
            const Vector3 dv = mode == ForceMode::Impulse ? v / _mass : v;
            SetVelocity(Velocity() + dv);
            break;
        }
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (_isKinematic) return;
    ApplyLinear(force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (_isKinematic) return;
    if (!_rec) {
        if (mode == ForceMode::Force)
            _pendingTorque += torque;
        else if (mode == ForceMode::VelocityChange)
            _angularVelocity += torque;
        return;
    }
    btRigidBody& b = *_rec->body;
    switch (mode) {
        case ForceMode::Force: b.applyTorque(ToBt(torque)); break;
        case ForceMode::Acceleration:
            // Inverting the inverse inertia gives the world inertia, which turns the angular
            // acceleration into the torque that causes it.
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
        case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(torque)); break;
        case ForceMode::VelocityChange:
            // Bullet does not apply the angular factor when a velocity is set, so locked axes are
            // masked here.
            b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (_isKinematic) return;
    // The transform, not the last physics pose: game code often places pieces and blows them up
    // in the same call.
    const Vector3 body = GetTransform().Position();
    // Measured from the true centre, so `upwardsModifier` changes the direction of the push but
    // not its strength.
    const float distance = Vector3::Distance(body, centre);
    float scale = 1.0f;
    if (radius > 0.0f) {
        if (distance >= radius) return;
        // With radius 10 and distance 4 the scale is 0.6, so a force of 500 becomes 300.
        scale = 1.0f - distance / radius;
    }
    const Vector3 from = centre - Vector3::Up() * upwardsModifier;
    const Vector3 dir = (body - from).Normalized();
    // A body exactly on the lowered centre has no direction to be pushed in.
    if (dir == Vector3::Zero()) return;
    ApplyLinear(dir * (force * scale), mode);
}

Vector3 Rigidbody::Position() const {
    // A record alone is not enough: unless the body is in the world or parked, the transform
    // answers.
    return _rec && (_rec->inWorld || _rec->parked) ? FromBt(_rec->body->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quaternion Rigidbody::Rotation() const {
    return _rec && (_rec->inWorld || _rec->parked) ? FromBt(_rec->body->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::Sleep() {
    if (_rec && !_isKinematic) {
        // Clearing the velocities keeps the old motion from resuming when the body wakes.
        _rec->body->setLinearVelocity(btVector3(0, 0, 0));
        _rec->body->setAngularVelocity(btVector3(0, 0, 0));
        _rec->body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (_rec) _rec->body->activate(true);
}

// Kinematic bodies and those without a record count as awake.
bool Rigidbody::IsSleeping() const { return _rec && !_isKinematic && !_rec->body->isActive(); }

}  // namespace bc
