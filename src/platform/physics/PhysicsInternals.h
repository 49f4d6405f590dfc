#pragma once

// Bullet-side records of the physics world. Included only by the physics .cpp files.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bc {
class CharacterController;
class Collider;
class Rigidbody;
}  // namespace bc

namespace bc::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Broadphase groups. Only pairs that can matter reach the narrowphase: solid static and kinematic
// shapes never meet each other, and a trigger meets everything it could report. Kinematic
// shapes get a group of their own: Bullet's default filters file them with the static ones and
// triggers would never see walking units.
enum Group : int {
    kStatic = 1 << 0,
    kKinematic = 1 << 1,
    kDynamic = 1 << 2,
    kTriggerStatic = 1 << 3,
    kTriggerBody = 1 << 4,
    kCharacter = 1 << 5,
    kAllGroups = (1 << 6) - 1,
};
int MaskFor(int group);

// What a Bullet object's user index says it is.
enum ProxyKind : int { kColliderProxy = 1, kBodyProxy = 2 };

struct BodyRec;
struct ColliderRec;

/// The world's hook on one transform that registered colliders or bodies follow: the records on
/// it are synced when it is on the world's moved list (see Transform's `PoseWatch`).
struct TransformWatch : PoseWatch {
    ColliderRec* colliders = nullptr;  // through ColliderRec::nextOnWatch
    BodyRec* bodies = nullptr;         // through BodyRec::nextOnWatch
    bool dead = false;                 // unhooked while listed: freed when the list is next read
};

/// The world's count of fixed steps and the length of the last one (for parked bodies, which
/// catch up with the steps they were not visited in).
struct StepClock {
    uint32_t steps = 0;
    float lastDt = 0.0f;
};

// The fields the step's sync reads fill the first cache line of each record (records are
// aligned to lines).
struct alignas(64) ColliderRec {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionObject> object;  // own proxy (null when a compound member)
    CharacterController* controller = nullptr;  // set when the collider is a controller
    Vector3 offset;  // scaled local centre
    Vector3 scale;
    int layer = 0;
    bool dirty = true;
    bool isStatic = false;
    bool built = false;
    bool isTrigger = false;
    bool hasBody = false;
    bool inCompound = false;
    size_t index = 0;        // in WorldImpl::colliders
    TransformWatch* watch = nullptr;
    ColliderRec* nextOnWatch = nullptr;
    Vector3 pos;
    Quaternion rot;
    uint32_t serial = 0;     // new on each registration: pairs of an old registration end silently
    int selfOwnerId = -1;    // a controller's owner id for the colliders it carries
    int childIndex = 0;
    int ownerId = -1;
    BodyRec* body = nullptr;        // attached body (compound member or follower)
    ColliderRec* carrier = nullptr; // controller carrying this collider
    std::shared_ptr<btCollisionShape> shape;  // primitives are shared (see WorldImpl::SharedShape)
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
};

struct alignas(64) BodyRec {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    const StepClock* clock = nullptr;
    // The step whose sync this body with a lazy velocity has seen last (see CatchUp).
    uint32_t parkedStep = 0;
    float velocityDt = 0.0f;
    Vector3 lastPos;
    Quaternion lastRot;
    bool inWorld = false;
    // A kinematic body without a shape meets nothing: it stays out of Bullet's world (its boxes
    // and pairs), and the step poses it and derives its velocity exactly as Bullet would, but
    // only once something reads it (few ever do: held gear, when it is let go).
    bool parked = false;
    // The velocity is worked out from the body's moves only once something reads it, as for a
    // parked body: so are all kinematic bodies in the world. Bullet's own pass would read and
    // write three cache lines of every one each step; it is read by game code now and then,
    // and by the solver only when a dynamic body touches the kinematic one (see StepWorld).
    bool lazyVelocity = false;
    // The velocity of the last step's move is still to be worked out (from the interpolation
    // pose to the world pose, over `velocityDt`).
    bool velocityDue = false;
    bool kinematic = false;
    bool dirty = true;
    size_t index = 0;  // in WorldImpl::bodies
    TransformWatch* watch = nullptr;
    BodyRec* nextOnWatch = nullptr;
    int ownerId = -1;
    std::shared_ptr<btCompoundShape> compound;  // shared with bodies of the same make
    std::unique_ptr<btSphereShape> placeholder;
    std::vector<ColliderRec*> children;  // compound members, in child order

    /// A body with a lazy velocity whose transform did not move is not visited by the step; each
    /// step it missed would have left its velocity due from its pose to itself over that step's
    /// length. This applies the steps missed since the last visit (all of them unmoved, none of
    /// zero length: those visit every body), up to the clock's last step.
    void CatchUp() {
        if (!lazyVelocity || parkedStep >= clock->steps) return;
        if (velocityDue) body->setInterpolationWorldTransform(body->getWorldTransform());
        velocityDue = true;
        velocityDt = clock->lastDt;
        parkedStep = clock->steps;
    }

    /// Brings a lazy velocity up to date; call before reading or setting it.
    void SettleVelocity() {
        CatchUp();
        if (!velocityDue) return;
        velocityDue = false;
        body->saveKinematicState(velocityDt);
    }
};

/// Sphere against box or capsule in closed form. A unit's sensing sphere resting on the ground
/// box or meeting its neighbours' capsules are the most common pairs of a fight, and Bullet's
/// general convex test (GJK), which it uses for both, cost a fifth of the step.
class SpherePrimitiveAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SpherePrimitiveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                           const btCollisionObjectWrapper* b, bool sphereIsSecond);
    ~SpherePrimitiveAlgorithm() override;
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold) manifolds.push_back(_manifold);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SpherePrimitiveAlgorithm));
            return new (mem) SpherePrimitiveAlgorithm(ci, a, b, m_swapped);
        }
    };

private:
    btPersistentManifold* _manifold = nullptr;
    bool _sphereIsSecond;
};

/// Dispatcher that also honours the layer matrix, so that matrix changes apply at once.
class LayerDispatcher : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const uint32_t* ignore)
        : btCollisionDispatcher(config), _ignore(ignore) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const uint32_t* _ignore;
};

struct WorldImpl;

/// Bullet's island bookkeeping for the dynamic bodies alone. Bullet's own labels every object
/// twice a step, static and kinematic ones with the same "no island" each time; here those keep
/// the labels they are given when filed (see StepWorld::FileStill), and the dynamic bodies are
/// labelled as Bullet would, in the world's order. Every object that is neither static nor
/// kinematic is a dynamic rigid body: colliders and controllers are filed as one or the other.
class DynamicIslands : public btSimulationIslandManager {
public:
    explicit DynamicIslands(const btAlignedObjectArray<btRigidBody*>& dynamicBodies) : _bodies(dynamicBodies) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;
    bool plain = false;  // Bullet's own walk over every object

private:
    const btAlignedObjectArray<btRigidBody*>& _bodies;  // the world's non-static bodies
    std::vector<btCollisionObject*> _ordered;           // the dynamic ones, in the world's order
};

/// Bullet's world, less its per-step passes over kinematic and static objects: velocities of
/// kinematic bodies are lazy (see BodyRec::lazyVelocity; the solver gets them worked out for the
/// dynamic bodies it pushes), and islands are those of the dynamic bodies (see DynamicIslands).
class StepWorld : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config, WorldImpl& impl);
    void solveConstraints(btContactSolverInfo& info) override;
    /// Gives a static or kinematic object just filed the island labels Bullet's walk would.
    static void FileStill(btCollisionObject& o);
    void SetPlain(bool plain) { _islands->plain = plain; }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

private:
    WorldImpl& _impl;
    DynamicIslands* _islands;
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();

    bool parkShapeless = true;
    bool skipUnmoved = true;

    bool Ignored(int layerA, int layerB) const {
        return layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32 && ((ignore[layerA] >> layerB) & 1u);
    }
    static int OwnerOf(const btCollisionObject* o) { return o->getUserIndex2(); }
    static int LayerOf(const btCollisionObject* o) { return o->getUserIndex3(); }
    /// The collider an object stands for; `childIndex` picks the member of a body's compound.
    static ColliderRec* ColliderOf(const btCollisionObject* o, int childIndex);

    /// Builds whatever was registered or changed since the last step or query.
    void Flush();
    void BuildCollider(ColliderRec& r);
    void BuildBody(BodyRec& b);
    /// Mass, damping, axis locks and gravity of a body, without taking it out of the world.
    void ApplyBodySettings(BodyRec& b);
    void ReleaseCollider(ColliderRec& r);
    /// The shape `key` names, made by `make` when no record holds one. Shapes are never changed
    /// once made, so every record of the same kind and size can use the same one: a horde's
    /// units are a handful of capsules, and the step's passes over the objects find those in
    /// the cache rather than a shape or two of their own per object.
    std::shared_ptr<btCollisionShape> SharedShape(const std::string& key,
                                                  const std::function<std::shared_ptr<btCollisionShape>()>& make);
    /// A body's compound of its colliders' shapes, placed at `local` in the body.
    std::shared_ptr<btCompoundShape> SharedCompound(const std::vector<ColliderRec*>& children,
                                                    const std::vector<btTransform>& local);
    void RemoveBodyFromWorld(BodyRec& b);
    void MarkColliderDirty(ColliderRec& r);
    void MarkBodyDirty(BodyRec& b);
    /// Marks the registered colliders at and below `go` dirty (their owner may have changed).
    void MarkSubtreeDirty(GameObject& go);
    btTransform PoseOf(const ColliderRec& r) const;
    /// The same, `t` being the collider's transform.
    static btTransform PoseOf(const ColliderRec& r, const Transform& t);
    void Step(float dt);
    /// Hooks a new record on its transform and lists it for the next sync; unhooks a dying one.
    void Watch(ColliderRec& r);
    void Watch(BodyRec& b);
    void Unwatch(ColliderRec& r);
    void Unwatch(BodyRec& b);
    /// The two above for either kind, `list` being the watch's list of that kind.
    template <class Rec>
    void Hook(Rec& r, Transform& t, Rec* TransformWatch::*list);
    template <class Rec>
    void Unhook(Rec& r, Rec* TransformWatch::*list);
    TransformWatch& WatchOf(Transform& t);
    void ReleaseIfUnwatched(TransformWatch& w);
    /// Takes the moved list (every record, the plain way): poses the colliders whose pose is
    /// all that changed, lists the others in `ordered`, and the bodies (all with `allBodies`)
    /// in `syncBodies`.
    void GatherSync(bool allBodies);
    /// Poses a collider at once when only its pose can have changed; otherwise (a new scale or
    /// layer, a static shape, which also updates its box) lists it in `ordered`, for work that
    /// re-files broadphase proxies and so must keep the order of a walk over every record (the
    /// order of the proxies decides the order of pairs). Dirty records are left to the flush.
    void SyncColliderPose(ColliderRec& r, const Transform& t, bool relabel);
    /// Poses a body from its transform for the coming step (velocity bookkeeping of parked ones).
    void SyncBody(BodyRec& b, const Transform& t, float dt);
    /// Settles the lazy velocities of the kinematic bodies that touch a dynamic body.
    void SettleTouchedVelocities();
    /// The dynamic bodies in the world, in record order (rebuilt when membership changed).
    const std::vector<BodyRec*>& DynamicBodies();
    /// Relabels an object's layer; a new layer re-files its broadphase proxy, since pairs the
    /// old layer kept out would otherwise never form.
    void Relabel(btCollisionObject& o, int layer);
    /// Re-files every proxy after a change of the layer matrix.
    void RefreshAllProxies();
    void CollectTriggerChanges();
    void DispatchTriggerEvents();
    /// Ends the pairs of `r` now with an exit call to both sides (handlers run at once).
    void EndPairsWithExit(const ColliderRec& r);

    PhysicsWorld& owner;
    uint32_t ignore[32] = {};
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world;
    SpherePrimitiveAlgorithm::CreateFunc sphereFirst;
    SpherePrimitiveAlgorithm::CreateFunc sphereSecond;
    /// Keeps pairs of ignored layers out of the pair cache, so that they cost nothing per step.
    struct Filter : btOverlapFilterCallback {
        const uint32_t* ignore = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } filter;

    uint32_t nextSerial = 1;
    int nextOwnerId = 1;
    std::vector<std::unique_ptr<ColliderRec>> colliders;  // unordered; swap-removed
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<uint32_t, ColliderRec*> bySerial;
    std::unordered_map<std::string, std::weak_ptr<btCollisionShape>> sharedShapes;
    size_t sharedShapesPurgeAt = 64;  // entries whose shape is gone are dropped past this size
    std::vector<ColliderRec*> dirtyColliders;
    std::vector<BodyRec*> dirtyBodies;
    bool anyDirty = false;

    StepClock clock;
    std::vector<PoseWatch*> moved;  // transforms that moved (or changed layer) since the last sync
    std::vector<PoseWatch*> taken;
    // Bodies to sync this step, with their transform; `relabel`: their layer may have changed.
    struct SyncEntry {
        BodyRec* body;
        const Transform* transform;
        bool relabel;
    };
    std::vector<SyncEntry> syncBodies;
    std::vector<ColliderRec*> ordered;
    std::vector<BodyRec*> relabelled;
    std::vector<BodyRec*> dynamicBodies;
    bool dynamicBodiesStale = true;

    struct TriggerEvent {
        bool enter;
        uint32_t a;
        uint32_t b;
    };
    void DispatchTriggerEvents(const std::vector<TriggerEvent>& todo);
    std::vector<uint64_t> pairs;     // overlapping trigger pairs after the last step, sorted
    std::vector<uint64_t> scratch;
    std::vector<TriggerEvent> events;
};

/// Half the distance (m) at which contact points still count as touching for triggers.
constexpr float kTriggerContactSlop = 0.005f;

}  // namespace bc::physics_detail
