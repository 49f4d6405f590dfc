/*
 * Forwards static physics calls to the PhysicsWorld service of the current engine, looked up anew
 * on each call, so no world is cached here. Both Raycast forms are built on RaycastAll: they share
 * its filters, and they pay for the full list of hits even though one hit, or a yes or no, is
 * wanted.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace bc {

namespace {
PhysicsWorld& World() { return Engine::Current().GetService<PhysicsWorld>(); }
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    const std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, layerMask, triggers);
    if (hits.empty()) return false;
    // RaycastAll returns hits in no set order, so the nearest one has to be searched for:
    // distances 7, 3 and 5 give the hit at 3. On a tie the earlier hit in the list wins, as
    // min_element keeps the first smallest.
    hit = *std::min_element(hits.begin(), hits.end(),
                            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return !RaycastAll(origin, direction, maxDistance, layerMask, triggers).empty();
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return World().OverlapSphere(centre, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::TriggerContacts(const Collider& collider) { return World().TriggerContacts(collider); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return World().GetIgnoreLayerCollision(layerA, layerB); }

Vector3 Physics::Gravity() { return World().Gravity(); }

void Physics::SetGravity(Vector3 gravity) { World().SetGravity(gravity); }

}  // namespace bc
