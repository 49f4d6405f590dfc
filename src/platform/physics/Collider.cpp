/*
 * Ties a collider's life cycle to the physics world and supplies the bounds and capsule maths its
 * subclasses share. Enabling registers it with the engine's PhysicsWorld service, disabling or
 * destroying unregisters it, and shape edits in between only mark it dirty. Bounds are worked out
 * from the current transform, so they need no registration.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace bc {

bool Bounds::Contains(Vector3 p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Touching counts: spans 0..1 and 1..2 on an axis overlap.
bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

Collider::~Collider() {
    // Normally OnDisable has unregistered already; this is the teardown without callbacks.
    if (_rec && _world) _world->Forget(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Starts at this object, so its own body wins over a parent's; a disabled body is passed over
    // and the search goes on upwards.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (Rigidbody* rb : t->GetGameObject().GetComponents<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() { GetGameObject().GetScene().GetEngine().GetService<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (_world) _world->Unregister(*this);
}

void Collider::OnDestroy() {
    if (_world) _world->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (_world) _world->MarkDirty(*this);
}

Bounds Collider::WorldBoundsOfLocalBox(Vector3 c, Vector3 e) const {
    const Transform& t = GetTransform();
    Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    // Bits 0, 1 and 2 of i pick the sign on x, y and z: i = 5 gives +x, -y, +z. Rotation can make
    // any corner the extreme one, so all eight are mapped.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z)};
        const Vector3 w = t.TransformPoint(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Bounds Collider::CapsuleBounds(Vector3 localCenter, float radius, float height) const {
    // Keeps the same minimum as CapsuleShape: height 1 with radius 0.8 gives half height 0.8, a
    // sphere.
    const float halfHeight = std::max(height * 0.5f, radius);
    return WorldBoundsOfLocalBox(localCenter, {radius, halfHeight, radius});
}

Collider::ShapeDesc Collider::CapsuleShape(Vector3 localCenter, float radius, float height) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = localCenter;
    d.radius = radius;
    d.height = std::max(height, 2.0f * radius);
    return d;
}

}  // namespace bc
