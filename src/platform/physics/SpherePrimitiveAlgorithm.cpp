#include "platform/physics/PhysicsInternals.h"

#include <algorithm>
#include <cmath>

namespace bc::physics_detail {

SpherePrimitiveAlgorithm::SpherePrimitiveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b, bool sphereIsSecond)
    : btActivatingCollisionAlgorithm(ci, a, b), _sphereIsSecond(sphereIsSecond) {
    _manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

SpherePrimitiveAlgorithm::~SpherePrimitiveAlgorithm() {
    if (_manifold) m_dispatcher->releaseManifold(_manifold);
}

namespace {

/// Nearest point of the other shape's surface to the sphere centre `c`, and the unit normal
/// there pointing out of it towards `c`; `separation` is the signed distance from the surface
/// to `c` (negative when `c` is inside).
struct SurfacePoint {
    btVector3 point;
    btVector3 normal;
    btScalar separation;
};

SurfacePoint NearestOnCapsule(const btCapsuleShape& capsule, const btTransform& t, const btVector3& c) {
    const btVector3 axis = t.getBasis().getColumn(capsule.getUpAxis());
    const btScalar half = capsule.getHalfHeight();
    const btScalar along = std::clamp((c - t.getOrigin()).dot(axis), -half, half);
    const btVector3 core = t.getOrigin() + axis * along;
    const btVector3 d = c - core;
    const btScalar len = d.length();
    // A centre on the core segment has no preferred way out: pick one across the axis.
    btVector3 across = axis.cross(std::fabs(axis.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 0, 1));
    const btVector3 n = len > SIMD_EPSILON ? d / len : across.normalized();
    return {core + n * capsule.getRadius(), n, len - capsule.getRadius()};
}

SurfacePoint NearestOnBox(const btBoxShape& box, const btTransform& t, const btVector3& c) {
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btVector3 local = t.invXform(c);
    const btVector3 clamped(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                            std::clamp(local.z(), -h.z(), h.z()));
    const btVector3 d = local - clamped;
    const btScalar len = d.length();
    if (len > SIMD_EPSILON) return {t * clamped, t.getBasis() * (d / len), len};
    // Inside: leave through the nearest face.
    int axis = 0;
    btScalar depth = h.x() - std::fabs(local.x());
    for (int i = 1; i < 3; ++i) {
        const btScalar di = h[i] - std::fabs(local[i]);
        if (di < depth) {
            depth = di;
            axis = i;
        }
    }
    btVector3 n(0, 0, 0);
    n[axis] = local[axis] < 0 ? -1 : 1;
    btVector3 onFace = local;
    onFace[axis] = n[axis] * h[axis];
    return {t * onFace, t.getBasis() * n, -depth};
}

}  // namespace

void SpherePrimitiveAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                const btDispatcherInfo&, btManifoldResult* out) {
    if (!_manifold) return;
    out->setPersistentManifold(_manifold);
    const btCollisionObjectWrapper* sphereW = _sphereIsSecond ? b : a;
    const btCollisionObjectWrapper* otherW = _sphereIsSecond ? a : b;
    const btScalar r = static_cast<const btSphereShape*>(sphereW->getCollisionShape())->getRadius();
    const btVector3 c = sphereW->getWorldTransform().getOrigin();
    const btCollisionShape* other = otherW->getCollisionShape();
    const SurfacePoint s = other->getShapeType() == CAPSULE_SHAPE_PROXYTYPE
                               ? NearestOnCapsule(*static_cast<const btCapsuleShape*>(other), otherW->getWorldTransform(), c)
                               : NearestOnBox(*static_cast<const btBoxShape*>(other), otherW->getWorldTransform(), c);
    const btScalar distance = s.separation - r;
    if (distance > out->m_closestPointDistanceThreshold + 1e-3f) {
        out->refreshContactPoints();
        return;
    }
    // Bullet wants the normal on B pointing towards A, and the point on B.
    if (_sphereIsSecond)
        out->addContactPoint(-s.normal, c - s.normal * r, distance);
    else
        out->addContactPoint(s.normal, s.point, distance);
    out->refreshContactPoints();
}

}  // namespace bc::physics_detail
