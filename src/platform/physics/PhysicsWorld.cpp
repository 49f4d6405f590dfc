/*
 * Runs colliders, bodies, queries and trigger events on top of Bullet. Components register to get
 * a record; later changes mark the record dirty, and Flush builds the Bullet objects before a step
 * or query needs them. Step carries moved transforms into Bullet, flushes, simulates, writes the
 * poses of awake dynamic bodies back, then compares trigger pairs with those of the step before
 * and calls the handlers. Colliders are built before bodies, because a body's shape is put
 * together from its colliders' shapes. Trigger pairs name colliders by serial number, not by
 * pointer, so a pair may outlast its collider.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Debug.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace bc::physics_detail {

// A pair forms when each side's group is in the other side's mask, so the table must stay
// symmetric: a group added to one row needs its counterpart in the other. Example: kStatic is 1
// with mask 4 | 16 = 20, and kKinematic is 2; 20 & 2 is 0, so the two never pair.
int MaskFor(int group) {
    switch (group) {
        case kStatic: return kDynamic | kTriggerBody;
        case kKinematic: return kDynamic | kTriggerStatic | kTriggerBody;
        case kDynamic: return kAllGroups;
        case kTriggerStatic: return kDynamic | kKinematic | kTriggerBody | kCharacter;
        case kTriggerBody: return kAllGroups;
        case kCharacter: return kDynamic | kTriggerStatic | kTriggerBody;
        default: return 0;
    }
}

// Reads the live matrix at narrowphase time. Pairs cached before two layers became ignored are
// stopped here, since IgnoreLayerCollision re-files proxies just for the opposite change. The
// range checks keep the array index and the shift within 0-31.
bool LayerDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const int la = WorldImpl::LayerOf(a);
    const int lb = WorldImpl::LayerOf(b);
    if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && ((_ignore[la] >> lb) & 1u)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // An overlap callback replaces Bullet's own group and mask test, so that test has to be made
    // here, in both directions.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    // Shapes carried by one body or controller never meet each other.
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const int la = LayerOf(oa);
    const int lb = LayerOf(ob);
    if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && ((ignore[la] >> lb) & 1u)) return false;
    // Shapes carried by one body or controller never meet each other.
    const int ownerA = OwnerOf(oa);
    const int ownerB = OwnerOf(ob);
    // An owner id of -1 means no owner, and two such shapes may still meet: owners -1 and -1 pass,
    // 3 and 4 pass, 3 and 3 do not.
    return ownerA < 0 || ownerA != ownerB;
}

// The label is written before the proxy is re-filed, because the pair filter reads the layer from
// the object. An object outside the world has no proxy and just takes the label, which counts once
// it is added.
void WorldImpl::Relabel(btCollisionObject& o, int layer) {
    if (LayerOf(&o) == layer) return;
    o.setUserIndex3(layer);
    if (o.getBroadphaseHandle()) world.refreshBroadphaseProxy(&o);
}

// Re-filing drops a proxy's cached pairs and makes a new proxy with the same group and mask, so
// the filter is asked again. Parked bodies and compound members have no proxy of their own and are
// passed over.
void WorldImpl::RefreshAllProxies() {
    for (auto& r : colliders)
        if (r->object && r->object->getBroadphaseHandle()) world.refreshBroadphaseProxy(r->object.get());
    for (auto& b : bodies)
        if (b->inWorld && b->body->getBroadphaseHandle()) world.refreshBroadphaseProxy(b->body.get());
}

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config, WorldImpl& impl)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), _impl(impl) {
    // The world frees its island manager as Bullet allocated it.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    // Placement new in Bullet's aligned memory matches the way the base class later destroys and
    // frees the manager. The manager keeps a reference to the base's list of non-static bodies, so
    // it sees bodies come and go without being told.
    _islands = new (btAlignedAlloc(sizeof(DynamicIslands), 16)) DynamicIslands(m_nonStaticRigidBodies);
    m_islandManager = _islands;
    m_ownsIslandManager = true;
}

void StepWorld::updateAabbs() {
    // Bullet's own walk over every object (the active ones get their boxes refreshed), which with
    // thousands of units stalls on each object, its broadphase proxy and the proxy's tree leaf in
    // turn: each is asked for some entries ahead, the proxy once the object's lines have come,
    // the leaf once the proxy's has.
    // (This world files its objects in a btDbvtBroadphase, whose proxies are btDbvtProxy.)
    constexpr int kFetchObject = 12, kFetchProxy = 8, kFetchLeaf = 4;
    const int count = m_collisionObjects.size();
    // Following object 12: its own lines are fetched at i = 0, its proxy at i = 4, its leaf at i =
    // 8, and its box is updated at i = 12. Each stage reads what the stage before fetched. The
    // prefetches are hints and change no result.
    for (int i = 0; i < count; ++i) {
        if (i + kFetchObject < count) {
            // The pose, the handles and the activation state sit in the object's first lines.
            const char* object = reinterpret_cast<const char*>(m_collisionObjects[i + kFetchObject]);
            for (int line = 0; line < 4; ++line) __builtin_prefetch(object + 64 * line);
        }
        if (i + kFetchProxy < count)
            if (const btBroadphaseProxy* proxy = m_collisionObjects[i + kFetchProxy]->getBroadphaseHandle())
                __builtin_prefetch(proxy);
        if (i + kFetchLeaf < count)
            if (const auto* proxy = static_cast<const btDbvtProxy*>(m_collisionObjects[i + kFetchLeaf]->getBroadphaseHandle()))
                if (proxy->leaf) __builtin_prefetch(proxy->leaf);
        btCollisionObject* o = m_collisionObjects[i];
        // Sleeping objects are passed over, so code that moves a sleeping static shape must call
        // updateSingleAabb itself, as Step does.
        if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
}

// Callers may pass any object: a dynamic body is left alone, as DynamicIslands labels it. For the
// others these labels have to be set on filing, because the islands' walk over dynamic bodies does
// not reach them.
void StepWorld::FileStill(btCollisionObject& o) {
    if (!o.isStaticOrKinematicObject()) return;
    o.setIslandTag(-1);
    o.setCompanionId(-2);
    o.setHitFraction(1.0f);
}

// Numbers the dynamic bodies from 0, and that number is both the island tag and the body's slot in
// the union-find, which findUnions then merges along touching pairs. It must run before
// storeIslandActivationState, which walks the same _ordered list and reads the merged slots.
void DynamicIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    if (plain) {
        btSimulationIslandManager::updateActivationState(world, dispatcher);
        return;
    }
    _ordered.clear();
    for (int i = 0; i < _bodies.size(); ++i) {
        if (_bodies[i]->isStaticOrKinematicObject())
            StepWorld::FileStill(*_bodies[i]);  // made massless in the world
        else
            _ordered.push_back(_bodies[i]);
    }
    // The list of non-static bodies need not be in the world's order, yet the slot numbers decide
    // the order of islands. Bodies at world indices 7, 2 and 9 are sorted to 2, 7, 9 and get tags
    // 0, 1, 2.
    std::sort(_ordered.begin(), _ordered.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    int index = 0;
    for (btCollisionObject* o : _ordered) {
        o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1.0f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void DynamicIslands::storeIslandActivationState(btCollisionWorld* world) {
    if (plain) {
        btSimulationIslandManager::storeIslandActivationState(world);
        return;
    }
    // Replaces each body's slot number by the root of its island, so touching bodies end up with
    // one common tag.
    btUnionFind& islands = getUnionFind();
    int index = 0;
    for (btCollisionObject* o : _ordered) {
        o->setIslandTag(islands.find(index));
        // The size field is reused to hold the body's index in the world's object array, which is
        // how Bullet gets from a slot back to its object when it builds islands. With the sizes
        // overwritten, no unions may follow.
        islands.getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
    }
}

// Bullet's pass would also move the interpolation pose up to the world pose, and that is the start
// point a due lazy velocity is measured from. It must therefore not run while velocities are lazy.
void StepWorld::saveKinematicState(btScalar timeStep) {
    // The plain way (every body synced, each step) leaves the velocities to Bullet.
    if (!_impl.skipUnmoved) btDiscreteDynamicsWorld::saveKinematicState(timeStep);
}

// Called after collision detection, so the manifolds show this step's contacts, and before the
// solver reads any velocity.
void StepWorld::solveConstraints(btContactSolverInfo& info) {
    // Kinematic bodies are filed as static ones too (mass 0): the list holds the dynamic bodies.
    if (m_nonStaticRigidBodies.size() > 0) _impl.SettleTouchedVelocities();
    btDiscreteDynamicsWorld::solveConstraints(info);
}

// Works out lazy velocities just for the bodies whose velocity the solver will read. Collider
// proxies carry no velocity record and are skipped by the kind test.
void WorldImpl::SettleTouchedVelocities() {
    auto settle = [](const btCollisionObject* o) {
        if (o->getUserIndex() != kBodyProxy) return;
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->lazyVelocity) b->SettleVelocity();
    };
    // The solver reads the velocities of both sides of every manifold with contacts.
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // A side is settled when the opposite side is dynamic. Between two kinematic objects there
        // is nothing to solve, so their velocities stay due. For two dynamic bodies settle does
        // nothing, as theirs are not lazy.
        if (!a->isStaticOrKinematicObject()) settle(b);
        if (!b->isStaticOrKinematicObject()) settle(a);
    }
}

// The dispatcher and the filter both hold a pointer to the one ignore matrix, so a change to it
// reaches both without a further call. Members are built in declaration order, which puts the
// dispatcher, broadphase and solver before the world that uses them.
WorldImpl::WorldImpl(PhysicsWorld& o)
    : owner(o),
      dispatcher(&config, ignore),
      world(&dispatcher, &broadphase, &solver, &config, *this) {
    filter.ignore = ignore;
    sphereSecond.m_swapped = true;
    // Bullet looks the algorithm up by ordered type pair, so sphere-box and box-sphere need
    // separate entries. The swapped creator tells the algorithm that the sphere is the second
    // object.
    for (int other : {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, other, &sphereFirst);
        dispatcher.registerCollisionCreateFunc(other, SPHERE_SHAPE_PROXYTYPE, &sphereSecond);
    }
    world.setGravity(ToBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static shapes get their boxes refreshed only when they move (see Step).
    world.setForceUpdateAllAabbs(false);
    // Thousands of units move every step: find their new pairs in one pass over the trees
    // rather than one query per moved box.
    broadphase.m_deferedcollide = true;
}

WorldImpl::~WorldImpl() {
    // Components outlive nothing here: the scene is torn down before the services. Whatever is
    // still registered (a scene torn down without callbacks) is detached from its component.
    for (auto& r : colliders) {
        // The records, and the Bullet objects they own, are destroyed before the world, being
        // declared after it. Whatever is still in the world has to be taken out first.
        if (r->object) world.removeCollisionObject(r->object.get());
        Unwatch(*r);
        r->collider->_rec = nullptr;
        r->collider->_world = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        Unwatch(*b);
        b->rb->_rec = nullptr;
        b->rb->_world = nullptr;
    }
    // Unwatch frees a watch that is not on the moved list, but one that is listed is just flagged
    // dead. The list holds the last pointer to it, so it is freed here.
    for (PoseWatch* w : moved) delete static_cast<TransformWatch*>(w);
}

// For a body, the child index selects the member of the compound. An index outside the list, such
// as -1 from a shape that is not a compound, falls back to member 0. The result is null for a body
// without members and for an object of neither kind, so callers must check it.
ColliderRec* WorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderProxy) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyProxy) {
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->children.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
        return b->children[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

// The flag doubles as "already listed", so a record is not put on the list twice. Code that
// creates a record with the flag set must therefore list it by hand, as Register does.
void WorldImpl::MarkColliderDirty(ColliderRec& r) {
    if (r.dirty) return;
    r.dirty = true;
    dirtyColliders.push_back(&r);
    anyDirty = true;
}

void WorldImpl::MarkBodyDirty(BodyRec& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
    anyDirty = true;
}

void WorldImpl::MarkSubtreeDirty(GameObject& go) {
    for (Collider* c : go.GetComponentsInChildren<Collider>(true))
        if (c->_rec) MarkColliderDirty(*c->_rec);
}

void WorldImpl::RemoveBodyFromWorld(BodyRec& b) {
    // Settling comes first: once lazyVelocity is cleared, CatchUp returns at once and the steps
    // missed would be lost. Drop relies on this when it reads the velocity after the removal. A
    // parked body stops at the inWorld test, as Bullet's world does not hold it.
    b.SettleVelocity();
    b.parked = false;
    b.lazyVelocity = false;
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    dynamicBodiesStale = true;
}

// Undoes BuildCollider and may be called on a record that was not built. The order matters: the
// object leaves the world before its shape goes, since it holds a plain pointer to it.
void WorldImpl::ReleaseCollider(ColliderRec& r) {
    if (r.object) {
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.inCompound && r.body) {
        // The body's compound still points at this shape: take the body out before the shape goes.
        RemoveBodyFromWorld(*r.body);
        std::erase(r.body->children, &r);
        // The body is listed for a rebuild, so the next Flush gives it a shape without this
        // member.
        MarkBodyDirty(*r.body);
    }
    r.inCompound = false;
    r.body = nullptr;
    r.carrier = nullptr;
    // A mesh shape points into meshInterface, so the shape goes first. Mesh shapes are not shared,
    // which makes this the last reference to one.
    r.shape.reset();
    r.meshInterface.reset();
    r.built = false;
}

namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// A shape's name for sharing: its kind and the exact bits of its dimensions.
std::string ShapeKey(char kind, std::initializer_list<float> dims) {
    // One letter and then the raw bytes of each float, so a box key has 1 + 3 * 4 = 13 bytes. The
    // match is on bits: 0.0 and -0.0 give two keys, which costs a second equal shape and nothing
    // else.
    std::string key(1, kind);
    for (float d : dims) key.append(reinterpret_cast<const char*>(&d), sizeof d);
    return key;
}

/// A compound with the shapes it holds kept alive.
struct CompoundHolder {
    CompoundHolder(bool tree, int capacity) : compound(tree, capacity) {}
    // Declared before the compound and so destroyed after it: the compound holds plain pointers to
    // these shapes.
    std::vector<std::shared_ptr<btCollisionShape>> children;
    btCompoundShape compound;
};

}  // namespace

std::shared_ptr<btCollisionShape> WorldImpl::SharedShape(const std::string& key,
                                                         const std::function<std::shared_ptr<btCollisionShape>()>& make) {
    // The map holds weak pointers, so a shape lives as long as some record uses it. An entry whose
    // shape has gone is filled again in place. `make` must not call SharedShape itself: an
    // insertion could rehash the map and leave `it` invalid.
    auto [it, added] = sharedShapes.try_emplace(key);
    if (!added)
        if (std::shared_ptr<btCollisionShape> shape = it->second.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape = make();
    it->second = shape;
    if (sharedShapes.size() >= sharedShapesPurgeAt) {
        std::erase_if(sharedShapes, [](const auto& entry) { return entry.second.expired(); });
        // The limit grows with the number of live entries, so sweeps stay rare: with 50 left after
        // a sweep at 64, the next comes at 2 * 50 + 64 = 164. The entry just made survives because
        // `shape` holds it.
        sharedShapesPurgeAt = 2 * sharedShapes.size() + 64;
    }
    return shape;
}

std::shared_ptr<btCompoundShape> WorldImpl::SharedCompound(const std::vector<ColliderRec*>& children,
                                                           const std::vector<btTransform>& local) {
    std::string key(1, 'C');
    for (size_t i = 0; i < children.size(); ++i) {
        // Children are told apart by address. An address can be reused once a shape is freed, but
        // a live compound keeps its children alive, so a key that still finds one names the same
        // shapes; an expired entry is made afresh.
        const btCollisionShape* child = children[i]->shape.get();
        key.append(reinterpret_cast<const char*>(&child), sizeof child);
        const btMatrix3x3& m = local[i].getBasis();
        const btVector3& o = local[i].getOrigin();
        key += ShapeKey('T', {m[0].x(), m[0].y(), m[0].z(), m[1].x(), m[1].y(), m[1].z(), m[2].x(), m[2].y(),
                              m[2].z(), o.x(), o.y(), o.z()});
    }
    std::shared_ptr<btCollisionShape> shape = SharedShape(key, [&] {
        // The bounding tree is built from five children on; up to four, the compound tests them
        // one by one.
        auto holder = std::make_shared<CompoundHolder>(children.size() > 4, static_cast<int>(children.size()));
        for (size_t i = 0; i < children.size(); ++i) {
            holder->children.push_back(children[i]->shape);
            holder->compound.addChildShape(local[i], children[i]->shape.get());
        }
        // The returned pointer shows the compound but owns the whole holder, so the child shapes
        // live as long as any body uses the compound, even when their colliders are gone.
        return std::shared_ptr<btCollisionShape>(holder, &holder->compound);
    });
    // The cast holds because keys that start with 'C' are made here alone; boxes, spheres and
    // capsules use 'B', 'S' and 'P'.
    return std::static_pointer_cast<btCompoundShape>(shape);
}

btTransform WorldImpl::PoseOf(const ColliderRec& r) const { return PoseOf(r, r.collider->GetTransform()); }

// The offset was scaled when the collider was built, so no scale enters here. A controller's
// capsule stays upright however its transform is turned, but its offset does turn with it.
// Unturned at (5, 0, 0) with offset (0, 1, 0), the centre is (5, 1, 0).
btTransform WorldImpl::PoseOf(const ColliderRec& r, const Transform& t) {
    const Vector3 p = t.Position();
    if (r.controller) return btTransform(btQuaternion::getIdentity(), ToBt(p + t.Rotation() * r.offset));
    const Quaternion q = t.Rotation();
    return btTransform(ToBt(q), ToBt(p + q * r.offset));
}

// Rebuilds a collider from nothing and ends in one of three ways: no shape and no object, a member
// of a body's compound, or an object of its own in the world. It reads transform, layer and scale
// afresh, so a dirty record needs no earlier sync.
void WorldImpl::BuildCollider(ColliderRec& r) {
    ReleaseCollider(r);
    Collider& c = *r.collider;
    GameObject& go = c.GetGameObject();
    const Transform& t = go.GetTransform();

    // Owner: the nearest enabled body at or above the object, else a controller carrying it.
    BodyRec* body = nullptr;
    ColliderRec* carrier = nullptr;
    if (!r.controller) {
        // Walks from the object up to the root and stops at the first level with a registered body
        // or controller; on the same level the body wins. With a controller on the parent and a
        // body on the grandparent, the controller becomes the carrier. A controller skips the
        // search and so has neither.
        for (const Transform* up = &t; up && !body && !carrier; up = up->Parent()) {
            GameObject& o = up->GetGameObject();
            for (Rigidbody* rb : o.GetComponents<Rigidbody>())
                if (rb->_rec) {
                    body = rb->_rec;
                    break;
                }
            if (body) break;
            for (CharacterController* cc : o.GetComponents<CharacterController>())
                if (cc->_rec && cc != r.collider) {
                    carrier = cc->_rec;
                    break;
                }
        }
    }

    const Collider::ShapeDesc d = c.DescribeShape();
    const Vector3 s = t.LossyScale();
    r.scale = s;
    r.layer = go.Layer();
    r.isTrigger = !r.controller && c.IsTrigger();
    r.hasBody = body || carrier || r.controller;
    r.isStatic = !r.hasBody;
    r.offset = Vector3::Scale(d.center, s);
    r.pos = t.Position();
    r.rot = t.Rotation();

    switch (d.kind) {
        case Collider::ShapeDesc::Kind::Box: {
            // Absolute scale, as a mirrored object would otherwise get negative half extents, and
            // a small minimum so that a flat box keeps some thickness. Size (2, 1, 0) at scale
            // (-3, 1, 1) gives (3, 0.5, 0), of which the last is raised to 0.0001.
            const Vector3 half = Vector3::Scale(d.size, Abs(s)) * 0.5f;
            const Vector3 h{std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
            r.shape = SharedShape(ShapeKey('B', {h.x, h.y, h.z}), [&] { return std::make_shared<btBoxShape>(ToBt(h)); });
            break;
        }
        case Collider::ShapeDesc::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest absolute axis scale counts: radius 0.5
            // at scale (1, -3, 2) becomes 1.5.
            const float radius = d.radius * std::max(MaxAbs(s.x, s.y), std::fabs(s.z));
            const float rs = std::max(radius, 1e-4f);
            r.shape = SharedShape(ShapeKey('S', {rs}), [&] { return std::make_shared<btSphereShape>(rs); });
            break;
        }
        case Collider::ShapeDesc::Kind::Capsule: {
            // The described height includes both caps, while Bullet wants the length between the
            // cap centres. Radius 0.5 and height 2 at scale (1, 2, 1) give a height of 4 and a
            // length of 3. A capsule shorter than its caps gets length 0, which is a sphere.
            const float radius = std::max(d.radius * MaxAbs(s.x, s.z), 1e-4f);
            const float height = d.height * std::fabs(s.y);
            const float length = std::max(height - 2.0f * radius, 0.0f);
            r.shape = SharedShape(ShapeKey('P', {radius, length}),
                                  [&] { return std::make_shared<btCapsuleShape>(radius, length); });
            break;
        }
        case Collider::ShapeDesc::Kind::Mesh: {
            // These arrays may be refilled because ReleaseCollider has already dropped the old
            // shape that pointed into them. From here on they must not change while the new shape
            // lives, since Bullet reads the mesh straight from them.
            r.meshVertices.clear();
            r.meshIndices.clear();
            if (d.vertices && d.indices) {
                for (const Vector3& v : *d.vertices) {
                    // Scale is baked into the vertices, as a Bullet pose holds just rotation and
                    // position. That is why a change of scale means a rebuild.
                    const Vector3 sv = Vector3::Scale(v, s);
                    r.meshVertices.insert(r.meshVertices.end(), {sv.x, sv.y, sv.z});
                }
                const size_t n = d.vertices->size();
                const auto& idx = *d.indices;
                // Left-over indices that do not fill a triangle are dropped: with 7 indices,
                // triangles start at 0 and 3, and the last index is ignored. A triangle with an
                // index past the vertices is left out whole.
                for (size_t i = 0; i + 2 < idx.size(); i += 3)
                    if (idx[i] < n && idx[i + 1] < n && idx[i + 2] < n)
                        r.meshIndices.insert(r.meshIndices.end(),
                                             {static_cast<int>(idx[i]), static_cast<int>(idx[i + 1]),
                                              static_cast<int>(idx[i + 2])});
            }
            if (r.meshIndices.empty()) break;  // nothing to collide with
            r.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(r.meshVertices.size() / 3), r.meshVertices.data(),
                3 * static_cast<int>(sizeof(btScalar)));
            r.shape = std::make_shared<btBvhTriangleMeshShape>(r.meshInterface.get(), true);
            break;
        }
    }
    // Set before the return below, so a collider without a shape counts as built. It has no
    // object, and syncs pass it over until it is marked dirty again.
    r.dirty = false;
    r.built = true;
    if (!r.shape) return;

    // Solid primitive shapes on the body's own object are the body's shape; so are those below it
    // when the body is dynamic (a kinematic body's child shapes rather follow their own
    // transforms, which animations move).
    const bool ownObject = body && &body->rb->GetGameObject() == &go;
    if (body && (ownObject || !body->rb->_isKinematic) && !r.isTrigger && d.kind != Collider::ShapeDesc::Kind::Mesh) {
        // The body leaves the world before its member list changes and is listed for BuildBody,
        // which makes the new shape. Triggers, meshes and shapes below a kinematic body do not get
        // here; they go on to an object of their own.
        RemoveBodyFromWorld(*body);
        r.inCompound = true;
        r.body = body;
        body->children.push_back(&r);
        MarkBodyDirty(*body);
        return;
    }

    r.body = body;
    r.carrier = carrier;
    // The pair filter keeps equal owner ids apart. A controller with id 4 passes 4 on to the
    // colliders it carries, so they do not meet its capsule or each other.
    r.ownerId = body ? body->ownerId : carrier ? carrier->selfOwnerId : r.controller ? r.selfOwnerId : -1;
    int group;
    if (r.controller)
        group = kCharacter;
    else if (r.isTrigger)
        group = r.hasBody ? kTriggerBody : kTriggerStatic;
    else
        group = r.hasBody ? kKinematic : kStatic;

    r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    int flags = r.isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // This flag is also how the rest of the code tells a trigger from a solid shape: the ray and
    // overlap queries and CollectTriggerChanges all test hasContactResponse.
    if (r.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Labels and pose must be in place before addCollisionObject: the proxy's box is taken from
    // the pose, and the pair filter reads owner and layer from the user indices.
    o.setUserPointer(&r);
    o.setUserIndex(kColliderProxy);
    o.setUserIndex2(r.ownerId);
    o.setUserIndex3(r.layer);
    const btTransform pose = PoseOf(r);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world.addCollisionObject(&o, group, MaskFor(group));
    StepWorld::FileStill(o);
    // Static shapes sleep (the narrowphase skips them unless the other side is awake); anything
    // that can carry a trigger or follow a transform stays awake.
    o.forceActivationState(r.isStatic && !r.isTrigger ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // A sleeping shape is not visited by updateAabbs, so its box is brought up to date here.
    world.updateSingleAabb(&o);
}

// Gives a body its shape, settings, labels and pose, then either parks it or adds it to the world.
// The shape is the placeholder without members, the member's own shape when a single one sits
// unshifted on the body's object, and a shared compound otherwise.
void WorldImpl::BuildBody(BodyRec& b) {
    RemoveBodyFromWorld(b);
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const Transform& t = rb.GetTransform();

    btCollisionShape* shape = nullptr;
    // The Bullet body may go on pointing at the old compound until setCollisionShape below, so it
    // has to be out of the world by now.
    b.compound.reset();
    if (b.children.empty()) {
        shape = b.placeholder.get();
    } else if (b.children.size() == 1 && b.children[0]->offset == Vector3::Zero() &&
               &b.children[0]->collider->GetGameObject() == &rb.GetGameObject()) {
        b.children[0]->childIndex = 0;
        shape = b.children[0]->shape.get();
    } else {
        // Child objects' shapes are placed where they are now, relative to the body; moving them
        // against the body later is not followed (their transform is the body's business).
        const Quaternion inv = Quaternion::Inverse(t.Rotation());
        const Vector3 origin = t.Position();
        std::vector<btTransform> locals;
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderRec& c = *b.children[i];
            c.childIndex = static_cast<int>(i);
            // A collider on the body's own object needs its offset alone. For a child object, the
            // pose is turned back into the body's frame: with an unturned body at (10, 0, 0) and
            // an unshifted child at (10, 2, 0), the local place is (0, 2, 0).
            btTransform local(btQuaternion::getIdentity(), ToBt(c.offset));
            if (&c.collider->GetGameObject() != &rb.GetGameObject()) {
                const Transform& ct = c.collider->GetTransform();
                const Quaternion cq = ct.Rotation();
                local = btTransform(ToBt(inv * cq), ToBt(inv * (ct.Position() + cq * c.offset - origin)));
            }
            locals.push_back(local);
        }
        b.compound = SharedCompound(b.children, locals);
        shape = b.compound.get();
    }
    for (ColliderRec* c : b.children) c->ownerId = b.ownerId;
    body.setCollisionShape(shape);

    b.kinematic = rb._isKinematic;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Must follow the shape and the kinematic flag: inertia is computed from the shape, and the
    // flag decides whether the mass is zero.
    ApplyBodySettings(b);

    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    const btTransform pose(ToBt(q), ToBt(p));
    body.setWorldTransform(pose);
    // Both poses start equal, so the first velocity derived from them does not include a jump from
    // an older pose.
    body.setInterpolationWorldTransform(pose);
    b.lastPos = p;
    b.lastRot = q;
    body.setUserPointer(&b);
    body.setUserIndex(kBodyProxy);
    body.setUserIndex2(b.ownerId);
    body.setUserIndex3(rb.GetGameObject().Layer());

    b.dirty = false;
    if (b.kinematic && b.children.empty() && parkShapeless) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.parked = true;
        b.lazyVelocity = true;
        // Counting starts at the current step; otherwise CatchUp would take the steps before this
        // build for missed ones.
        b.parkedStep = clock.steps;
        return;
    }
    const int group = b.kinematic ? kKinematic : kDynamic;
    // A dynamic body without colliders has the placeholder sphere as its shape. Mask 0 makes the
    // pair filter refuse all its pairs, so it moves and falls but touches nothing.
    world.addRigidBody(&body, group, b.children.empty() ? 0 : MaskFor(group));
    StepWorld::FileStill(body);
    body.setGravity(rb._useGravity ? ToBt(gravity) : btVector3(0, 0, 0));  // adding reset it
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.lazyVelocity = skipUnmoved;
        b.parkedStep = clock.steps;
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    b.inWorld = true;
    dynamicBodiesStale = true;
}

// Goes by b.kinematic, the state at the last build, not by the component's current flag. Pending
// lazy velocity is settled first, because the axis locks below multiply the velocity as it stands.
void WorldImpl::ApplyBodySettings(BodyRec& b) {
    b.SettleVelocity();
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(rb._mass, inertia);
        body.setMassProps(rb._mass, inertia);
    }
    body.updateInertiaTensor();
    // Bullet multiplies velocity by (1 - damping) to the power of dt, so this choice gives a decay
    // of exp(-drag * dt) at any step length. Drag 1 becomes a damping of about 0.632, and after
    // 0.5 s about 0.607 of the speed is left.
    body.setDamping(1.0f - std::exp(-rb._drag), 1.0f - std::exp(-rb._angularDrag));
    const RigidbodyConstraints k = rb._constraints;
    const btVector3 linear(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                           HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                           HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
    const btVector3 angular(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                            HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                            HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // Frozen axes stop at once, not after the next step.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    // The flag keeps Bullet from handing the body the world's gravity when it is added or when the
    // world's gravity changes.
    if (rb._useGravity)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps, since Bullet stores gravity as a force, mass times acceleration.
    body.setGravity(rb._useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
}

void WorldImpl::Flush() {
    if (!anyDirty) return;
    // Cleared before the work, so that a mark set while building shows up at the end and starts
    // another round.
    anyDirty = false;
    // Bodies whose membership changes leave the world first, so no compound outlives its shapes.
    for (ColliderRec* r : dirtyColliders)
        if (r->inCompound && r->body) RemoveBodyFromWorld(*r->body);
    for (BodyRec* b : dirtyBodies) RemoveBodyFromWorld(*b);
    // The list is moved out because BuildCollider can reach code that marks records dirty, and the
    // loop must not walk a vector that may grow.
    std::vector<ColliderRec*> cs = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (ColliderRec* r : cs)
        if (r->dirty) BuildCollider(*r);
    // Taken after the colliders are built, so bodies that gained or lost a member just now are
    // already in this list and see their final members.
    std::vector<BodyRec*> bs = std::move(dirtyBodies);
    dirtyBodies.clear();
    for (BodyRec* b : bs)
        if (b->dirty) BuildBody(*b);
    // Building may have marked more (a collider joining a body); one more round settles it.
    if (anyDirty) Flush();
}

// One watch serves all records on a transform, colliders and bodies alike. It is created for the
// first of them and goes with the last, through ReleaseIfUnwatched.
TransformWatch& WorldImpl::WatchOf(Transform& t) {
    if (PoseWatch* hooked = t.Watch()) return *static_cast<TransformWatch*>(hooked);
    auto* w = new TransformWatch;
    w->moved = &moved;
    w->transform = &t;
    t.SetWatch(w);
    return *w;
}

// Puts the record at the head of the list that `list` selects, so records on one transform are met
// newest first. Listing the watch makes the next sync visit the record even if its transform never
// moves.
template <class Rec>
void WorldImpl::Hook(Rec& r, Transform& t, Rec* TransformWatch::*list) {
    TransformWatch& w = WatchOf(t);
    r.watch = &w;
    r.nextOnWatch = w.*list;
    w.*list = &r;
    w.transform->ListWatch();
}

template <class Rec>
void WorldImpl::Unhook(Rec& r, Rec* TransformWatch::*list) {
    TransformWatch* w = r.watch;
    if (!w) return;
    // Walks the links rather than the records, so removing the first one needs no special case.
    // ReleaseIfUnwatched may free the watch, so it is not used after that call.
    for (Rec** link = &(w->*list); *link; link = &(*link)->nextOnWatch)
        if (*link == &r) {
            *link = r.nextOnWatch;
            break;
        }
    r.watch = nullptr;
    r.nextOnWatch = nullptr;
    ReleaseIfUnwatched(*w);
}

void WorldImpl::Watch(ColliderRec& r) { Hook(r, r.collider->GetTransform(), &TransformWatch::colliders); }
void WorldImpl::Watch(BodyRec& b) { Hook(b, b.rb->GetTransform(), &TransformWatch::bodies); }
void WorldImpl::Unwatch(ColliderRec& r) { Unhook(r, &TransformWatch::colliders); }
void WorldImpl::Unwatch(BodyRec& b) { Unhook(b, &TransformWatch::bodies); }

void WorldImpl::ReleaseIfUnwatched(TransformWatch& w) {
    if (w.colliders || w.bodies) return;
    const bool listed = w.transform->IsWatchListed();
    // The transform is told to forget the watch at once. A dead watch has no transform, so
    // GatherSync must test `dead` before it looks at one.
    w.transform->SetWatch(nullptr);
    w.transform = nullptr;
    // A listed watch is still on the moved list: it goes when the list is next read.
    if (listed)
        w.dead = true;
    else
        delete &w;
}

void WorldImpl::SyncColliderPose(ColliderRec& r, const Transform& t, bool relabel) {
    if (r.dirty) return;
    if (!r.isStatic) {
        if (t.LossyScale() != r.scale || (relabel && t.GetGameObject().Layer() != r.layer)) {
            ordered.push_back(&r);
            return;
        }
        // No box update is needed: objects that are not static are kept awake, and updateAabbs
        // refreshes them in this step. Compound members have no object; their body moves them.
        if (r.object) r.object->setWorldTransform(PoseOf(r, t));
        return;
    }
    ordered.push_back(&r);
}

void WorldImpl::GatherSync(bool allBodies) {
    ordered.clear();
    syncBodies.clear();
    // `taken` is empty here, so the swap leaves an empty moved list and keeps both buffers' memory
    // for reuse.
    taken.swap(moved);
    for (PoseWatch* p : taken) {
        auto* w = static_cast<TransformWatch*>(p);
        const bool relabel = w->layerChanged;
        w->layerChanged = false;
        if (w->dead) {
            delete w;
            continue;
        }
        // Once unlisted, the transform can list itself again at its next move. This, and freeing
        // dead watches, has to happen in the plain mode too, which is why that mode leaves the
        // loop body after this line.
        w->transform->UnlistWatch();
        if (!skipUnmoved) continue;
        // The hook's transform is the records' own: no hop through their components to it.
        const Transform& t = *w->transform;
        for (ColliderRec* r = w->colliders; r; r = r->nextOnWatch) SyncColliderPose(*r, t, relabel);
        if (!allBodies)
            for (BodyRec* b = w->bodies; b; b = b->nextOnWatch) syncBodies.push_back({b, &t, relabel});
    }
    taken.clear();
    if (!skipUnmoved)
        for (auto& r : colliders) SyncColliderPose(*r, r->collider->GetTransform(), true);
    if (allBodies)
        for (auto& b : bodies) syncBodies.push_back({b.get(), &b->rb->GetTransform(), true});
}

// The cached list holds plain pointers, so any code that adds, removes or destroys a body must set
// dynamicBodiesStale.
const std::vector<BodyRec*>& WorldImpl::DynamicBodies() {
    if (dynamicBodiesStale) {
        dynamicBodiesStale = false;
        dynamicBodies.clear();
        for (auto& b : bodies)
            if (b->inWorld && !b->kinematic) dynamicBodies.push_back(b.get());
    }
    return dynamicBodies;
}

namespace {

// The index is the record's slot in its owning vector, so this restores the order of a walk over
// all records from the order in which transforms happened to move.
template <class Rec>
void SortByIndex(std::vector<Rec*>& recs) {
    std::sort(recs.begin(), recs.end(), [](const Rec* a, const Rec* b) { return a->index < b->index; });
}

}  // namespace

// Handles three cases. A lazy body stores the move and leaves the velocity for later, another
// kinematic body just takes the pose, and a dynamic body takes it if game code moved the
// transform.
void WorldImpl::SyncBody(BodyRec& b, const Transform& t, float dt) {
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    if (b.lazyVelocity) {
        // What the world's step does for a kinematic body, velocity from the last pose, with
        // the velocity left for when it is read: the move it is worked out from is kept as
        // the interpolation pose (the last step's pose, once a velocity is due).
        b.CatchUp();
        if (btFuzzyZero(dt)) {
            b.SettleVelocity();
        } else {
            // A velocity that is still due belongs to an earlier move and is dropped by moving the
            // start pose up. Moves from x = 0 to 0.1 and then to 0.3 at dt 0.02, with no read
            // between, give (0.3 - 0.1) / 0.02 = 10.
            if (b.velocityDue) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.velocityDue = true;
            b.velocityDt = dt;
        }
        // The step about to run counts as seen. Step raises the counter after this sync, so the
        // two are then equal and CatchUp has nothing to add.
        b.parkedStep = clock.steps + 1;
        b.body->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    } else if (b.kinematic) {
        // Bullet derives the kinematic velocity from the previous pose, so dynamic bodies
        // pushed by a walking unit get a sensible shove.
        b.body->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    } else if (!(p == b.lastPos) || !(q == b.lastRot)) {
        // lastPos and lastRot hold what the last step wrote back, so a difference means something
        // else moved the transform. Setting both poses makes it a jump that adds no velocity, and
        // the body is woken to react to its new place.
        const btTransform pose(ToBt(q), ToBt(p));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
    }
    b.lastPos = p;
    b.lastRot = q;
}

// Runs one fixed step. Scale and layer changes come before the flush, static poses and bodies
// after it, since building replaces objects and poses; the write-back follows the simulation, and
// trigger handlers run last, when transforms are up to date.
void WorldImpl::Step(float dt) {
    // Only the records whose transform moved or changed layer since the last sync are synced:
    // the others' scale, layer and pose are still what Bullet holds. The plain way syncs all. A
    // step of no length settles every lazy velocity: it visits all bodies.
    GatherSync(!skipUnmoved || btFuzzyZero(dt));
    SortByIndex(ordered);

    // Scale changes rebuild shapes; layer changes relabel (the filters read the label).
    for (ColliderRec* rp : ordered) {
        ColliderRec& r = *rp;
        if (r.isStatic) continue;  // static shapes are checked with their pose below
        // Marked ahead of the flush, so the new shape takes part in this very step.
        if (r.collider->GetTransform().LossyScale() != r.scale) MarkColliderDirty(r);
        const int layer = r.collider->GetGameObject().Layer();
        if (layer != r.layer) {
            r.layer = layer;
            if (r.object) Relabel(*r.object, r.layer);
        }
    }
    Flush();

    for (ColliderRec* rp : ordered) {
        ColliderRec& r = *rp;
        // Compound members move with their body, and a collider without a shape has nothing to
        // move.
        if (!r.object) continue;
        const Transform& t = r.collider->GetTransform();
        if (r.isStatic) {
            // Static shapes may still be moved by game code (a chunk laid out, a barrier opened):
            // pick the move up, cheaply, when the pose differs.
            const int layer = r.collider->GetGameObject().Layer();
            if (layer != r.layer) {
                r.layer = layer;
                Relabel(*r.object, layer);
            }
            if (t.LossyScale() != r.scale) {
                // The build reads the current pose too, so the pose check below can be skipped.
                BuildCollider(r);
                continue;
            }
            const Vector3 p = t.Position();
            const Quaternion q = t.Rotation();
            if (p == r.pos && q == r.rot) continue;
            r.pos = p;
            r.rot = q;
            r.object->setWorldTransform(PoseOf(r));
            // Static shapes normally sleep, so updateAabbs would leave the old box in the
            // broadphase.
            world.updateSingleAabb(r.object.get());
        } else {
            r.object->setWorldTransform(PoseOf(r));
        }
    }

    // Bodies after the flush, which may have rebuilt them. A relabel re-files the proxy with the
    // body's pose before this step's: those go last, in record order, each before its pose.
    relabelled.clear();
    for (const SyncEntry& e : syncBodies) {
        BodyRec& b = *e.body;
        // A body that is neither in the world nor parked has no Bullet state to sync.
        if (!b.inWorld && !b.parked) continue;
        if (e.relabel && LayerOf(b.body.get()) != e.transform->GetGameObject().Layer()) {
            relabelled.push_back(&b);
            continue;
        }
        SyncBody(b, *e.transform, dt);
    }
    SortByIndex(relabelled);
    for (BodyRec* b : relabelled) {
        Relabel(*b->body, b->rb->GetGameObject().Layer());
        SyncBody(*b, b->rb->GetTransform(), dt);
    }
    // Must be raised before the simulation: the solver's hook settles velocities during it. Going
    // from 10 to 11, a body synced above already stands at 11, while one that did not move stands
    // at 10 and is caught up with a step of no movement.
    ++clock.steps;
    clock.lastDt = dt;

    // With 0 substeps Bullet advances by exactly dt, without its own accumulator or interpolation.
    world.stepSimulation(dt, 0);

    for (BodyRec* bp : DynamicBodies()) {
        BodyRec& b = *bp;
        // A sleeping body has not been moved by the simulation, so its transform is left
        // untouched.
        if (!b.body->isActive()) continue;
        Transform& t = b.rb->GetTransform();
        const btTransform& pose = b.body->getWorldTransform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        // Read back from the transform rather than copied from Bullet: SyncBody compares exactly,
        // and a value rounded on its way through the transform would look like a move by game
        // code.
        b.lastPos = t.Position();
        b.lastRot = t.Rotation();
    }

    CollectTriggerChanges();
    DispatchTriggerEvents();
}

// Builds the sorted set of trigger pairs that touch now, compares it with the set of the last step
// and fills `events` with the enters and exits. It calls no handlers.
void WorldImpl::CollectTriggerChanges() {
    scratch.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Triggers are always proxies of their own with no contact response.
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
        if (Ignored(LayerOf(o0), LayerOf(o1))) continue;
        const int count = m->getNumContacts();
        int touching = -1;
        // Bullet keeps contact points for shapes that are close but still apart, so the mere
        // presence of one proves nothing. A gap of 0.004 counts as touching, 0.01 does not, and an
        // overlap has a negative distance.
        for (int k = 0; k < count; ++k)
            if (m->getContactPoint(k).getDistance() <= kTriggerContactSlop) {
                touching = k;
                break;
            }
        if (touching < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(touching);
        ColliderRec* a = ColliderOf(o0, pt.m_index0);
        ColliderRec* b = ColliderOf(o1, pt.m_index1);
        if (!a || !b || a == b) continue;
        if (!a->isTrigger && !b->isTrigger) continue;
        if (!a->hasBody && !b->hasBody) continue;
        // The lower serial goes into the high half, so a pair has one key whichever side comes
        // first: serials 7 and 3 give (3 << 32) | 7 = 12884901895.
        const uint32_t lo = std::min(a->serial, b->serial);
        const uint32_t hi = std::max(a->serial, b->serial);
        scratch.push_back((static_cast<uint64_t>(lo) << 32) | hi);
    }
    // The walk below needs both lists sorted and free of doubles; two manifolds may name the same
    // pair of colliders.
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());

    events.clear();
    // A pair whose collider left the world, or that lost its last body, ended silently.
    auto alive = [&](uint64_t key) {
        auto a = bySerial.find(static_cast<uint32_t>(key >> 32));
        auto b = bySerial.find(static_cast<uint32_t>(key));
        return a != bySerial.end() && b != bySerial.end() && (a->second->hasBody || b->second->hasBody);
    };
    size_t i = 0, j = 0;
    // Merges two sorted lists. With old pairs A, B, D and new pairs B, C, it gives exit A, nothing
    // for B, enter C and exit D.
    while (i < pairs.size() || j < scratch.size()) {
        if (j == scratch.size() || (i < pairs.size() && pairs[i] < scratch[j])) {
            // Gone this step.
            if (alive(pairs[i]))
                events.push_back({false, static_cast<uint32_t>(pairs[i] >> 32), static_cast<uint32_t>(pairs[i])});
            ++i;
        } else if (i == pairs.size() || scratch[j] < pairs[i]) {
            events.push_back({true, static_cast<uint32_t>(scratch[j] >> 32), static_cast<uint32_t>(scratch[j])});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // Swapped before the handlers run, so a TriggerContacts call from inside a handler already
    // sees the new pairs.
    pairs.swap(scratch);
}

namespace {

// The token is shared, so its flag can still be read after the component is destroyed. The plain
// pointer may be used just after that flag has been checked.
struct Receiver {
    Component* component;
    std::shared_ptr<LifeToken> token;
};

// The components of the collider's object, and of its body's object when that is another one.
void GatherReceivers(const Collider& c, std::vector<Receiver>& out) {
    // Takes a snapshot, because a handler may add or remove components while the list is being
    // walked.
    out.clear();
    GameObject& go = c.GetGameObject();
    for (const auto& comp : go.Components())
        if (comp->IsAlive()) out.push_back({comp.get(), comp->Token()});
    Rigidbody* rb = c.AttachedRigidbody();
    if (rb && &rb->GetGameObject() != &go)
        for (const auto& comp : rb->GetGameObject().Components())
            if (comp->IsAlive()) out.push_back({comp.get(), comp->Token()});
}

}  // namespace

void WorldImpl::DispatchTriggerEvents() {
    if (events.empty()) return;
    // Handlers may disable, destroy or deactivate anything, this very collider included: walk a
    // copy, and re-check before each call that both colliders are still registered (same serial)
    // and the receiver still lives on an active object.
    DispatchTriggerEvents(std::vector<TriggerEvent>(events));
}

// The collider must still be registered when this is called, since the dispatch looks both sides
// up by serial. The pairs are removed before any handler runs, so the next step does not report
// the same exits again.
void WorldImpl::EndPairsWithExit(const ColliderRec& r) {
    std::vector<TriggerEvent> exits;
    std::erase_if(pairs, [&](uint64_t key) {
        const uint32_t lo = static_cast<uint32_t>(key >> 32), hi = static_cast<uint32_t>(key);
        if (lo != r.serial && hi != r.serial) return false;
        exits.push_back({false, lo, hi});
        return true;
    });
    if (!exits.empty()) DispatchTriggerEvents(exits);
}

// Tells both sides of each event: side 0 calls the receivers of `a` with `b`, side 1 the reverse.
// If either collider is gone, the rest of that event is dropped.
void WorldImpl::DispatchTriggerEvents(const std::vector<TriggerEvent>& todo) {
    std::vector<Receiver> receivers;
    for (const TriggerEvent& e : todo) {
        for (int side = 0; side < 2; ++side) {
            auto ia = bySerial.find(side == 0 ? e.a : e.b);
            auto ib = bySerial.find(side == 0 ? e.b : e.a);
            if (ia == bySerial.end() || ib == bySerial.end()) break;
            GatherReceivers(*ia->second->collider, receivers);
            for (const Receiver& rc : receivers) {
                // Looked up again for each receiver, as the handler before may have unregistered
                // either collider. A collider that registers again gets a new serial, so it is not
                // mistaken for the old one.
                auto self = bySerial.find(side == 0 ? e.a : e.b);
                auto other = bySerial.find(side == 0 ? e.b : e.a);
                if (self == bySerial.end() || other == bySerial.end()) break;
                // The token is tested first, because the component may no longer exist.
                if (!rc.token->alive || !rc.component->GetGameObject().ActiveInHierarchy()) continue;
                Collider& otherCollider = *other->second->collider;
                if (e.enter)
                    rc.component->OnTriggerEnter(otherCollider);
                else
                    rc.component->OnTriggerExit(otherCollider);
            }
        }
    }
}

}  // namespace bc::physics_detail

namespace bc {

using namespace physics_detail;

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<WorldImpl>(*this)) {}

// Defined here, where WorldImpl is a complete type, as unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) { _impl->Step(dt); }

// Affects kinematic bodies without members alone. They are marked for a rebuild, and the next
// Flush parks them or adds them to the world.
void PhysicsWorld::SetParkShapelessBodies(bool park) {
    WorldImpl& w = *_impl;
    if (w.parkShapeless == park) return;
    w.parkShapeless = park;
    for (auto& b : w.bodies)
        if (b->kinematic && b->children.empty()) w.MarkBodyDirty(*b);
}

// Switches between syncing what moved and syncing everything. The rebuild of the marked bodies
// settles any velocity still due and then sets lazyVelocity to the new mode. Parked bodies stay
// lazy in both modes.
void PhysicsWorld::SetSkipUnmovedPoses(bool skip) {
    WorldImpl& w = *_impl;
    if (w.skipUnmoved == skip) return;
    w.skipUnmoved = skip;
    w.world.SetPlain(!skip);
    // Kinematic bodies in the world keep lazy velocities only when unmoved ones are skipped.
    for (auto& b : w.bodies)
        if (b->kinematic && b->inWorld) w.MarkBodyDirty(*b);
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider._rec) return;
    WorldImpl& w = *_impl;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& r = *rec;
    r.collider = &collider;
    r.controller = dynamic_cast<CharacterController*>(&collider);
    r.serial = w.nextSerial++;
    // Controllers and bodies draw ids from one counter, so a controller's id does not clash with a
    // body's in the pair filter.
    if (r.controller) r.selfOwnerId = w.nextOwnerId++;
    r.index = w.colliders.size();
    r.dirty = true;
    w.colliders.push_back(std::move(rec));
    w.bySerial[r.serial] = &r;
    // Listed by hand, since MarkColliderDirty returns early for a record that starts out dirty.
    w.dirtyColliders.push_back(&r);
    w.anyDirty = true;
    collider._rec = &r;
    collider._world = this;
    w.Watch(r);
    // A controller carries the colliders below it.
    if (r.controller) w.MarkSubtreeDirty(collider.GetGameObject());
}

void PhysicsWorld::Unregister(Collider& collider) { Drop(collider, true); }

void PhysicsWorld::EndPairsWithExit(Collider& collider) {
    if (collider._rec) _impl->EndPairsWithExit(*collider._rec);
}
void PhysicsWorld::Forget(Collider& collider) { Drop(collider, false); }

// Takes a collider out of the world and destroys its record. `walkHierarchy` is false for Forget,
// which leaves the colliders below a controller unmarked.
void PhysicsWorld::Drop(Collider& collider, bool walkHierarchy) {
    ColliderRec* r = collider._rec;
    if (!r) return;
    WorldImpl& w = *_impl;
    w.ReleaseCollider(*r);
    w.Unwatch(*r);
    // The record is about to be freed, so no list may keep its pointer; the next Flush would read
    // it.
    std::erase(w.dirtyColliders, r);
    w.bySerial.erase(r->serial);
    collider._rec = nullptr;
    const bool wasController = r->controller != nullptr;
    const size_t index = r->index;
    // The last record takes the freed slot and gets its index: dropping index 1 of 5 moves record
    // 4 to slot 1. pop_back then destroys the dropped record, which is why its fields were copied
    // above.
    std::swap(w.colliders[index], w.colliders.back());
    w.colliders[index]->index = index;
    w.colliders.pop_back();
    if (wasController && walkHierarchy) w.MarkSubtreeDirty(collider.GetGameObject());
}

void PhysicsWorld::MarkDirty(Collider& collider) {
    if (collider._rec) _impl->MarkColliderDirty(*collider._rec);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb._rec) return;
    WorldImpl& w = *_impl;
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.rb = &rb;
    b.ownerId = w.nextOwnerId++;
    b.index = w.bodies.size();
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    // There is no motion state: Step carries poses between transforms and Bullet itself.
    btRigidBody::btRigidBodyConstructionInfo info(rb._isKinematic ? 0.0f : rb._mass, nullptr, b.placeholder.get());
    b.body = std::make_unique<btRigidBody>(info);
    // Hands over the velocity and the forces gathered while the component had no body. The pending
    // values are then cleared, so they are not applied again on a later registration.
    if (!rb._isKinematic) {
        b.body->setLinearVelocity(ToBt(rb._velocity));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity));
        b.body->applyCentralForce(ToBt(rb._pendingForce));
        b.body->applyTorque(ToBt(rb._pendingTorque));
    }
    rb._pendingForce = {};
    rb._pendingTorque = {};
    b.dirty = true;
    w.bodies.push_back(std::move(rec));
    w.dirtyBodies.push_back(&b);
    w.anyDirty = true;
    rb._rec = &b;
    rb._world = this;
    b.clock = &w.clock;
    w.Watch(b);
    // Colliders below may now belong to this body, so their owner has to be worked out again.
    w.MarkSubtreeDirty(rb.GetGameObject());
}

void PhysicsWorld::Unregister(Rigidbody& rb) { Drop(rb, true); }
void PhysicsWorld::Forget(Rigidbody& rb) { Drop(rb, false); }

void PhysicsWorld::Drop(Rigidbody& rb, bool walkHierarchy) {
    BodyRec* b = rb._rec;
    if (!b) return;
    WorldImpl& w = *_impl;
    // Also settles a lazy velocity, so the values read next are current for kinematic bodies too.
    w.RemoveBodyFromWorld(*b);
    // Keep what the body was doing, should it come back.
    rb._velocity = FromBt(b->body->getLinearVelocity());
    rb._angularVelocity = FromBt(b->body->getAngularVelocity());
    // The links are cut before the record goes, so that the colliders' rebuild does not reach for
    // the old body. Being dirty, they look for a new owner at the next Flush.
    for (ColliderRec* c : b->children) {
        c->inCompound = false;
        c->body = nullptr;
        w.MarkColliderDirty(*c);
    }
    b->children.clear();
    // Triggers, meshes and shapes following a kinematic body are not in `children`, so they are
    // found by a search through all colliders.
    for (auto& c : w.colliders)
        if (c->body == b) {
            c->body = nullptr;
            w.MarkColliderDirty(*c);
        }
    std::erase(w.dirtyBodies, b);
    w.Unwatch(*b);
    w.dynamicBodiesStale = true;
    rb._rec = nullptr;
    const size_t index = b->index;
    std::swap(w.bodies[index], w.bodies.back());
    w.bodies[index]->index = index;
    w.bodies.pop_back();
    if (walkHierarchy) w.MarkSubtreeDirty(rb.GetGameObject());
}

void PhysicsWorld::MarkSubtreeDirty(GameObject& object) { _impl->MarkSubtreeDirty(object); }

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    if (rb._rec) _impl->MarkBodyDirty(*rb._rec);
}

namespace {

struct AllHits : btCollisionWorld::RayResultCallback {
    const WorldImpl* w;
    int layerMask;
    bool triggers;
    btVector3 from, to;
    std::vector<RaycastHit>* out;
    float length;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int layer = WorldImpl::LayerOf(o);
        // Bit n of the mask stands for layer n: a mask of 8 admits layer 3. An object without a
        // valid layer is not reported.
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1)) return false;
        if (!triggers && !o->hasContactResponse()) return false;
        // A dynamic body without members is in the world with its placeholder sphere, which a ray
        // must not hit.
        if (o->getUserIndex() == kBodyProxy && static_cast<const BodyRec*>(o->getUserPointer())->children.empty())
            return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in this field. For a mesh it is a
        // triangle number, which does no harm, as ColliderOf ignores the index for a collider's
        // own object.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        ColliderRec* c = WorldImpl::ColliderOf(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(n.normalized());
        // The fraction runs from 0 to 1 along the ray: 0.25 on a ray of length 20 is a distance of
        // 5.
        hit.distance = r.m_hitFraction * length;
        hit.collider = c->collider;
        out->push_back(hit);
        return m_closestHitFraction;  // keep going: every hit counts
    }
};

// Collects the distinct colliders that touch the probe. Placeholder bodies need no test here,
// since ColliderOf returns null for a body without members.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    int layerMask;
    bool triggers;
    std::vector<Collider*>* out;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == probe) return false;
        const int layer = WorldImpl::LayerOf(o);
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1)) return false;
        if (!triggers && !o->hasContactResponse()) return false;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > kTriggerContactSlop) return 0;
        // Bullet may report the probe as either side, so the other object and its child index are
        // picked to match.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderRec* c = WorldImpl::ColliderOf(o, probeFirst ? index1 : index0);
        // One collider can give several contact points, so it is added once, after a search of the
        // list.
        if (c && std::find(out->begin(), out->end(), c->collider) == out->end()) out->push_back(c->collider);
        return 0;
    }
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    const Vector3 dir = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is turned away as well.
    if (dir == Vector3::Zero() || !(maxDistance > 0.0f)) return hits;
    // Builds what was registered or marked dirty since the last step. It does not read the moved
    // list: a transform that has just moved is carried over by the next Step.
    _impl->Flush();
    // An infinite length would make the end point infinite or NaN, so 100000 stands in for it. A
    // finite distance is used as given, even a larger one.
    const float length = std::isfinite(maxDistance) ? maxDistance : 1.0e5f;
    AllHits cb;
    cb.w = _impl.get();
    cb.layerMask = layerMask;
    cb.triggers = triggers == QueryTriggerInteraction::Collide;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    cb.out = &hits;
    cb.length = length;
    _impl->world.rayTest(cb.from, cb.to, cb);
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius > 0.0f)) return out;
    _impl->Flush();
    btSphereShape sphere(radius);
    // The probe lives on the stack and is not added to the world, so it leaves no proxy or pair
    // behind.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCollector cb;
    cb.probe = &probe;
    cb.layerMask = layerMask;
    cb.triggers = triggers == QueryTriggerInteraction::Collide;
    cb.out = &out;
    _impl->world.contactTest(&probe, cb);
    return out;
}

std::vector<Collider*> PhysicsWorld::TriggerContacts(const Collider& collider) const {
    std::vector<Collider*> out;
    const ColliderRec* r = collider._rec;
    if (!r) return out;
    // Pairs are keys (lower serial << 32 | higher serial) of the colliders registered now.
    for (uint64_t key : _impl->pairs) {
        const uint32_t lo = static_cast<uint32_t>(key >> 32);
        const uint32_t hi = static_cast<uint32_t>(key);
        if (lo != r->serial && hi != r->serial) continue;
        // The key does not tell which half is the asker, so the opposite serial is looked up. A
        // collider dropped since the last step is no longer in the map and is left out.
        auto other = _impl->bySerial.find(lo == r->serial ? hi : lo);
        if (other != _impl->bySerial.end()) out.push_back(other->second->collider);
    }
    return out;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignoreIt) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0-31, got " + std::to_string(a) + " and " +
                        std::to_string(b));
        return;
    }
    uint32_t* m = _impl->ignore;
    // Read before the matrix changes. Newly ignored pairs need no re-filing, as the dispatcher
    // turns them away at once.
    const bool was = _impl->Ignored(a, b);
    if (ignoreIt) {
        // Both rows are written because readers test one row alone. For layers 3 and 5, row 3 gets
        // bit 5 (32) and row 5 gets bit 3 (8).
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    // Pairs the broadphase kept out under the old matrix form only when their proxies are filed anew.
    if (was && !ignoreIt) _impl->RefreshAllProxies();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return _impl->Ignored(a, b); }

Vector3 PhysicsWorld::Gravity() const { return _impl->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    _impl->gravity = g;
    _impl->world.setGravity(ToBt(g));
    // Bullet's own setGravity passes over sleeping bodies and does not know those outside its
    // world, so each body that uses gravity is set here. Bodies built later read the stored value.
    for (auto& b : _impl->bodies)
        if (b->rb->_useGravity) b->body->setGravity(ToBt(g));
}

// Counts registered colliders, including those not yet built and those without a shape.
size_t PhysicsWorld::ColliderCount() const { return _impl->colliders.size(); }
size_t PhysicsWorld::BodyCount() const { return _impl->bodies.size(); }
size_t PhysicsWorld::TriggerPairCount() const { return _impl->pairs.size(); }

size_t PhysicsWorld::BroadphasePairCount() const {
    return size_t(_impl->world.getPairCache()->getNumOverlappingPairs());
}

}  // namespace bc
