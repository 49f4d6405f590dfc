/*
 * Passes an agent's requests on to the NavWorld service, which does the path and crowd work and
 * keeps the agent's private fields up to date. World() is the gate: it yields the service only
 * while the agent holds a slot, so calls outside that time fall back to neutral answers. Parameter
 * setters store their value before notifying, so one set while disabled is kept in the component.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavWorld.h"

#include <algorithm>

namespace bc {

// HasCurrent is tested before Current, so a call with no engine running gets null; a slot of -1
// gives null without asking the engine at all.
NavWorld* NavMeshAgent::World() const {
    return _slot >= 0 && Engine::HasCurrent() ? Engine::Current().FindService<NavWorld>() : nullptr;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavWorld* world = World();
    return world && world->SetAgentDestination(*this, target);
}

// Without a slot or an accepted destination the transform's own position is given, so a distance
// measured to it reads as zero.
Vector3 NavMeshAgent::Destination() const {
    return World() && _hasDestination ? _destination : GetTransform().Position();
}

void NavMeshAgent::ResetPath() {
    if (NavWorld* world = World()) world->ResetAgentPath(*this);
}

void NavMeshAgent::SetSpeed(float speed) {
    // Units set their speed every frame; the crowd hears only of real changes.
    const float clamped = std::max(speed, 0.0f);
    // Compares the clamped value: at speed 0, a request for -2 clamps to 0 and returns here.
    if (clamped == _speed) return;
    _speed = clamped;
    if (NavWorld* world = World()) world->AgentParamsChanged(*this);
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    _acceleration = std::max(acceleration, 0.0f);
    if (NavWorld* world = World()) world->AgentParamsChanged(*this);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    // Set every frame by some units; a standing agent is prepared anew only for a real change.
    const float clamped = std::max(distance, 0.0f);
    if (clamped == _stoppingDistance) return;
    _stoppingDistance = clamped;
    if (NavWorld* world = World()) world->AgentSteeringChanged(*this);
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) { _angularSpeed = std::max(degreesPerSecond, 0.0f); }

void NavMeshAgent::SetRadius(float radius) {
    // The floor keeps the radius above zero: 0 or -1 becomes 0.01.
    _radius = std::max(radius, 0.01f);
    if (NavWorld* world = World()) world->AgentParamsChanged(*this);
}

void NavMeshAgent::SetHeight(float height) {
    _height = std::max(height, 0.01f);
    if (NavWorld* world = World()) world->AgentParamsChanged(*this);
}

void NavMeshAgent::SetAreaMask(int mask) {
    _areaMask = mask;
    if (NavWorld* world = World()) world->AgentParamsChanged(*this);
}

Vector3 NavMeshAgent::Velocity() const { return World() ? _velocity : Vector3{}; }

void NavMeshAgent::SetVelocity(Vector3 velocity) {
    if (NavWorld* world = World()) world->SetAgentVelocity(*this, velocity);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (NavWorld* world = World()) world->AgentParamsChanged(*this);
}

bool NavMeshAgent::HasPath() const {
    NavWorld* world = World();
    return world && world->AgentHasPath(*this);
}

bool NavMeshAgent::PathPending() const {
    NavWorld* world = World();
    return world && world->AgentPathPending(*this);
}

float NavMeshAgent::RemainingDistance() const {
    NavWorld* world = World();
    return world ? world->AgentRemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::IsOnNavMesh() const {
    NavWorld* world = World();
    return world && world->AgentOnNavMesh(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavWorld* world = World();
    return world && world->WarpAgent(*this, position);
}

// Fetches the service directly, because the slot is still -1 before registration and World() would
// give null.
void NavMeshAgent::OnEnable() { Engine::Current().GetService<NavWorld>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (NavWorld* world = World()) world->RemoveAgent(*this);
}

}  // namespace bc
