#include "platform/physics/CharacterController.h"

#include "platform/core/Time.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace bc {

using namespace physics_detail;

namespace {

struct SweepHit {
    bool hit = false;
    float fraction = 1.0f;
    Vector3 normal;
    Vector3 point;
};

// Ignores the controller itself, what it carries, triggers, layers it may not touch, and
// surfaces the capsule moves away from or along (a capsule resting on the floor must be free to
// walk, and one touching a wall free to leave it).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self, int owner, int layer,
                  const WorldImpl& w)
        : ClosestConvexResultCallback(from, to), _self(self), _owner(owner), _layer(layer), _w(w),
          _dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return Blocks(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(_dir) >= -1e-3f) return btScalar(1);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    bool Blocks(const btCollisionObject* o) const {
        if (o == _self || !o->hasContactResponse()) return false;
        const int owner = WorldImpl::OwnerOf(o);
        if (owner >= 0 && owner == _owner) return false;
        if (_w.Ignored(_layer, WorldImpl::LayerOf(o))) return false;
        if (o->getUserIndex() == kBodyProxy && static_cast<const BodyRec*>(o->getUserPointer())->children.empty())
            return false;
        return true;
    }

    const btCollisionObject* _self;
    int _owner;
    int _layer;
    const WorldImpl& _w;
    btVector3 _dir;
};

struct DeepestContact : btCollisionWorld::ContactResultCallback {
    explicit DeepestContact(const SweepCallback& filter) : _filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return _filter.Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d < depth) {
            depth = d;
            // The normal on B points towards A: push the controller out along it.
            push = w0->getCollisionObject() == _filter._self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
    const SweepCallback& _filter;
    float depth = 0.0f;
    btVector3 push{0, 0, 0};
};

/// One Move: the capsule's sweeps against the world, from a centre position.
class Mover {
public:
    Mover(WorldImpl& w, ColliderRec& rec, float cosLimit, float skin)
        : _w(w), _rec(rec), _shape(static_cast<btConvexShape*>(rec.shape.get())), _cosLimit(cosLimit), _skin(skin) {}

    bool Walkable(Vector3 n) const { return n.y >= _cosLimit - 1e-4f; }

    SweepHit Sweep(Vector3 from, Vector3 to) const {
        SweepHit h;
        if ((to - from).SqrMagnitude() < 1e-14f) return h;
        const btVector3 a = ToBt(from), b = ToBt(to);
        SweepCallback cb(a, b, _rec.object.get(), _rec.selfOwnerId, _rec.layer, _w);
        const btQuaternion id = btQuaternion::getIdentity();
        _w.world.convexSweepTest(_shape, btTransform(id, a), btTransform(id, b), cb, 0.0f);
        if (cb.hasHit()) {
            h.hit = true;
            h.fraction = cb.m_closestHitFraction;
            h.normal = FromBt(cb.m_hitNormalWorld.normalized());
            h.point = FromBt(cb.m_hitPointWorld);
        }
        return h;
    }

    /// A sweep down that meets a corner reports the corner's rounded normal. Tell the edge of a
    /// walkable top (a step, a kerb) from a steep face by looking straight down just past the
    /// contact: a step has flat ground there, a steep slope has itself.
    bool WalkableAt(const SweepHit& h, Vector3 centre) const {
        if (Walkable(h.normal)) return true;
        Vector3 inward{h.point.x - centre.x, 0.0f, h.point.z - centre.z};
        inward = inward.Normalized();
        const Vector3 probe = h.point + inward * 0.02f;
        SweepCallback filter(ToBt(probe), ToBt(probe + Vector3::Up()), _rec.object.get(), _rec.selfOwnerId,
                             _rec.layer, _w);
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            Ray(const btVector3& a, const btVector3& b, const SweepCallback& f)
                : ClosestRayResultCallback(a, b), filter(f) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return filter.Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            }
            const SweepCallback& filter;
        };
        const btVector3 a = ToBt(probe + Vector3{0, 0.05f, 0}), b = ToBt(probe - Vector3{0, 0.05f, 0});
        Ray ray(a, b, filter);
        _w.world.rayTest(a, b, ray);
        return ray.hasHit() && Walkable(FromBt(ray.m_hitNormalWorld.normalized()));
    }

    /// Pushes the capsule out of anything it overlaps (a unit walked into it, it was placed in a wall).
    Vector3 Depenetrate(Vector3 p) const {
        btCollisionObject& o = *_rec.object;
        SweepCallback filter(ToBt(p), ToBt(p + Vector3::Up()), &o, _rec.selfOwnerId, _rec.layer, _w);
        for (int i = 0; i < 4; ++i) {
            o.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
            DeepestContact cb(filter);
            _w.world.contactTest(&o, cb);
            if (cb.depth > -1e-4f) break;
            p += FromBt(cb.push) * (-cb.depth + 1e-4f);
        }
        return p;
    }

    /// Collide and slide. Along the ground, slopes steeper than the limit act as walls; going
    /// down, walkable ground stops the capsule (it does not slide down it).
    Vector3 Slide(Vector3 p, Vector3 motion, bool horizontal, CollisionFlags& flags, bool& landed) const {
        Vector3 remaining = motion;
        const Vector3 initial = motion.Normalized();
        for (int i = 0; i < 5 && remaining.SqrMagnitude() > 1e-12f; ++i) {
            const float len = remaining.Magnitude();
            const Vector3 dir = remaining / len;
            const SweepHit h = Sweep(p, p + remaining);
            if (!h.hit) {
                p += remaining;
                break;
            }
            const float travel = std::max(0.0f, h.fraction * len - _skin);
            p += dir * travel;
            Vector3 n = h.normal;
            if (Walkable(n))
                flags = flags | CollisionFlags::Below;
            else if (n.y < -0.5f)
                flags = flags | CollisionFlags::Above;
            else
                flags = flags | CollisionFlags::Sides;
            const Vector3 rest = dir * (len - travel);
            if (!horizontal && motion.y < 0.0f && Walkable(n)) {
                landed = true;
                break;
            }
            if (horizontal && !Walkable(n)) {
                n.y = 0.0f;
                n = n.Normalized();
                if (n == Vector3::Zero()) break;
            }
            remaining = rest - n * Vector3::Dot(rest, n);
            // Never turn back against the wanted direction: that is what jitters in corners.
            if (Vector3::Dot(remaining, initial) <= 1e-6f) break;
        }
        return p;
    }

    struct Result {
        Vector3 pos;
        CollisionFlags flags = CollisionFlags::None;
        bool grounded = false;
        bool groundWalkable = false;
        float groundY = 0.0f;  // height of the ground contact
    };

    Result Run(Vector3 p, Vector3 horizontal, float vertical, float up, float snap) const {
        Result r;
        float rise = 0.0f;
        if (up > 0.0f) {
            const SweepHit h = Sweep(p, p + Vector3{0, up, 0});
            rise = h.hit ? std::max(0.0f, h.fraction * up - _skin) : up;
            p.y += rise;
        }
        bool landed = false;
        p = Slide(p, horizontal, true, r.flags, landed);
        if (vertical > 0.0f) p = Slide(p, {0, vertical, 0}, false, r.flags, landed);
        const float down = rise + std::max(0.0f, -vertical);
        const float reach = down + snap;
        if (reach > 0.0f) {
            const SweepHit h = Sweep(p, p - Vector3{0, reach, 0});
            if (!h.hit) {
                p.y -= down;
            } else {
                const float travel = std::max(0.0f, h.fraction * reach - _skin);
                if (WalkableAt(h, p)) {
                    r.groundY = h.point.y;
                    p.y -= std::min(travel, reach);
                    r.flags = r.flags | CollisionFlags::Below;
                    r.grounded = true;
                    r.groundWalkable = true;
                } else if (travel >= down) {
                    p.y -= down;  // steep ground only within the snap reach: do not stick to it
                } else {
                    p.y -= travel;
                    r.flags = r.flags | CollisionFlags::Sides;
                    p = Slide(p, {0, -(down - travel), 0}, false, r.flags, landed);
                    if (landed) r.grounded = r.groundWalkable = true;
                }
            }
        }
        r.pos = p;
        return r;
    }

private:
    WorldImpl& _w;
    ColliderRec& _rec;
    btConvexShape* _shape;
    float _cosLimit;
    float _skin;
};

}  // namespace

void CharacterController::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    _height = std::max(height, 0.0f);
    ShapeChanged();
}

void CharacterController::SetCenter(Vector3 center) {
    _center = center;
    ShapeChanged();
}

void CharacterController::SetStepOffset(float stepOffset) { _stepOffset = std::max(stepOffset, 0.0f); }
void CharacterController::SetSlopeLimit(float degrees) { _slopeLimit = std::clamp(degrees, 0.0f, 90.0f); }
void CharacterController::SetSkinWidth(float skinWidth) { _skinWidth = std::max(skinWidth, 0.0f); }

void CharacterController::OnEnable() {
    _grounded = false;
    _verticalSpeed = 0.0f;
    _velocity = {};
    Collider::OnEnable();
}

void CharacterController::OnDisable() {
    // Switching the controller itself off (a warp, a trip out of the world) takes the unit out of
    // every trigger it stood in: they hear him leave, and switching it back on reports a genuine
    // entry. Deactivated or destroyed objects end their pairs silently, like every collider.
    if (!Enabled() && GetGameObject().ActiveInHierarchy() && World()) World()->EndPairsWithExit(*this);
    Collider::OnDisable();
}

Bounds CharacterController::GetBounds() const {
    return CapsuleBounds(_center, _radius, _height);
}

Collider::ShapeDesc CharacterController::DescribeShape() const {
    return CapsuleShape(_center, _radius, _height);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!Record() || !World() || !IsActiveAndEnabled()) return CollisionFlags::None;
    WorldImpl& w = World()->Impl();
    w.Flush();  // colliders created since the last step must block this move already
    if (!Record() || !Record()->object) return CollisionFlags::None;

    Transform& t = GetTransform();
    const Vector3 offset = t.Rotation() * Record()->offset;
    const Vector3 start = t.Position() + offset;
    // A layer set since the last step relabels the capsule now, as the step would: its own sweeps
    // and everything else that meets it (triggers, rays, other controllers) go by the new layer.
    if (const int layer = GetGameObject().Layer(); layer != Record()->layer) {
        Record()->layer = layer;
        w.Relabel(*Record()->object, layer);
    }
    const float cosLimit = std::cos(_slopeLimit * 3.14159265f / 180.0f);
    Mover mover(w, *Record(), cosLimit, _skinWidth);

    const Vector3 from = mover.Depenetrate(start);
    const Vector3 horizontal{motion.x, 0.0f, motion.z};
    const bool walking = horizontal.SqrMagnitude() > 1e-12f;
    const float snap = _grounded && motion.y <= 0.0f ? _stepOffset : 0.0f;
    Mover::Result r;
    if (_grounded && walking && _stepOffset > 0.0f) {
        r = mover.Run(from, horizontal, motion.y, _stepOffset, snap);
        // A step must end on walkable ground no higher than the step offset above the feet;
        // otherwise stepping would walk the capsule up steep slopes, or perch it on the edge of a
        // tall block and lift it a little more each move.
        const auto* capsule = static_cast<const btCapsuleShape*>(Record()->shape.get());
        const float feet = from.y - capsule->getHalfHeight() - capsule->getRadius();
        const bool rose = r.pos.y > from.y + 1e-3f;
        if (rose && (!r.groundWalkable || r.groundY > feet + _stepOffset + 1e-3f))
            r = mover.Run(from, horizontal, motion.y, 0.0f, snap);
    } else {
        r = mover.Run(from, horizontal, motion.y, 0.0f, snap);
    }

    t.SetPosition(r.pos - offset);
    Record()->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(r.pos)));
    // The step poses it from the transform again, as for any move.
    t.ListWatch();
    w.world.updateSingleAabb(Record()->object.get());
    _grounded = r.grounded;
    _flags = r.flags;
    const float dt = Time::DeltaTime();
    _velocity = dt > 0.0f ? (r.pos - start) / dt : Vector3::Zero();
    return _flags;
}

bool CharacterController::SimpleMove(Vector3 speed) {
    if (!Record() || !IsActiveAndEnabled()) return _grounded;
    const float dt = Time::DeltaTime();
    if (_grounded) _verticalSpeed = 0.0f;
    _verticalSpeed += World()->Gravity().y * dt;
    Move({speed.x * dt, _verticalSpeed * dt, speed.z * dt});
    if (_grounded) _verticalSpeed = 0.0f;
    return _grounded;
}

}  // namespace bc
