#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"

#include <string>

namespace bc::test {

/// A ground slab whose top face lies at y = 0, spanning [minX, maxX] x [minZ, maxZ].
inline NavMeshSource& AddGround(Scene& scene, float minX, float maxX, float minZ, float maxZ,
                                const std::string& name = "Ground") {
    GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition({(minX + maxX) * 0.5f, -0.5f, (minZ + maxZ) * 0.5f});
    return go.AddComponent<NavMeshSource>(NavMeshSourceKind::WalkableGround, Vector3{}, Vector3{maxX - minX, 1.0f, maxZ - minZ});
}

/// A 2-unit-high obstacle standing on the ground, spanning [minX, maxX] x [minZ, maxZ].
inline NavMeshSource& AddWall(Scene& scene, float minX, float maxX, float minZ, float maxZ) {
    GameObject& go = scene.CreateObject("Wall");
    go.GetTransform().SetPosition({(minX + maxX) * 0.5f, 1.0f, (minZ + maxZ) * 0.5f});
    return go.AddComponent<NavMeshSource>(NavMeshSourceKind::Obstacle, Vector3{}, Vector3{maxX - minX, 2.0f, maxZ - minZ});
}

inline NavMeshAgent& AddAgent(Scene& scene, Vector3 position, const std::string& name = "Agent") {
    GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    return go.AddComponent<NavMeshAgent>();
}

inline float FlatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

}  // namespace bc::test
