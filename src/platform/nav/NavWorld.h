#pragma once

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSettings.h"

#include <memory>
#include <vector>

namespace bc {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSource;

/// The navigation service: owns the tiled nav mesh, its queries and the crowd of agents.
/// The mesh is built whole when a scene has loaded and tile by tile when sources are added or
/// removed later (at the next post-update); the crowd steps in the post-update.
class NavWorld : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Navigation;
    NavWorld();
    ~NavWorld() override;

    const NavMeshSettings& Settings() const;
    /// Replaces the settings; the mesh and the crowd are rebuilt at once when a mesh exists.
    void SetSettings(const NavMeshSettings& settings);

    bool HasNavMesh() const;
    /// Rebuilds the whole mesh from the enabled sources now (scene load does this).
    void BuildAll();
    /// Rebuilds now the tiles touched by sources added, removed or marked dirty (the post-update
    /// does this before the crowd moves).
    void RebuildDirtyTiles();
    /// Tiles currently in the mesh.
    int TileCount() const;
    /// Tiles built since the service was created (whole builds included).
    int TilesBuilt() const;
    /// Path searches begun for agents since the service was created.
    uint64_t PathSearches() const;
    /// Agents in the crowd now (enabled agents on the mesh).
    int CrowdAgentCount() const;

    bool SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit) const;
    /// The corners of the shortest walk on the mesh from `from` to `to` (both snapped to the mesh
    /// within 4 m), first and last included. True for a complete path; false when there is none
    /// or only a partial one (then `corners` walks as near to `to` as the mesh allows).
    bool CalculatePath(Vector3 from, Vector3 to, int areaMask, std::vector<Vector3>& corners) const;

    /// Counts the post-update phases, where agents move their units: a snapshot of unit places
    /// taken after the count last changed is still current. Read it through a held reference
    /// when many units ask every frame.
    const uint64_t& AgentsMovedCount() const { return _agentsMoved; }

    void OnPostUpdate(float dt) override;
    void OnSceneUnloaded() override;
    void OnSceneLoaded() override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    friend class NavMeshSource;
    struct Impl;
    uint64_t _agentsMoved = 0;

    void AddSource(NavMeshSource& source);
    void RemoveSource(NavMeshSource& source);
    void RefreshSource(NavMeshSource& source);

    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetAgentDestination(NavMeshAgent& agent, Vector3 target);
    Vector3 AgentDestination(const NavMeshAgent& agent) const;
    void ResetAgentPath(NavMeshAgent& agent);
    void AgentParamsChanged(NavMeshAgent& agent);
    /// A setting the crowd's parameters do not hold changed (the stopping distance).
    void AgentSteeringChanged(NavMeshAgent& agent);
    void SetAgentVelocity(NavMeshAgent& agent, Vector3 velocity);
    bool AgentHasPath(const NavMeshAgent& agent) const;
    bool AgentPathPending(const NavMeshAgent& agent) const;
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    bool AgentOnNavMesh(const NavMeshAgent& agent) const;
    bool WarpAgent(NavMeshAgent& agent, Vector3 position);

    void AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(NavMeshObstacle& obstacle);

    std::unique_ptr<Impl> _impl;
};

}  // namespace bc
