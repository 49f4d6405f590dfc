#pragma once

namespace bc {

/// How the nav mesh is built and how the crowd runs. Lengths in world units, angles in degrees.
/// Set on the service with `NavWorld::SetSettings` (the mesh and crowd are rebuilt).
struct NavMeshSettings {
    // Agent that the mesh is carved for.
    float AgentRadius = 0.5f;
    float AgentHeight = 2.0f;
    float AgentMaxClimb = 0.4f;
    float AgentMaxSlope = 45.0f;

    // Voxelisation. Smaller cells follow obstacles more closely and cost more to build.
    float CellSize = 0.25f;
    float CellHeight = 0.2f;
    /// Tile edge in cells [Limit: 16..256]; a tile is rebuilt whole when a source in it changes.
    int TileSizeCells = 48;
    /// Most tiles the mesh can hold at once [Limit: 1..4096].
    int MaxTiles = 1024;
    /// Tiles rebuilt per post-update when sources change at run time (about a millisecond each
    /// with the default cells); the rest follow in the next frames. 0 = all at once.
    int MaxTileBuildsPerFrame = 8;

    // Crowd.
    /// Agents the crowd holds before it grows (growing re-plans every agent once).
    int MaxAgents = 1024;
    /// A* node expansions spent on path requests per frame, shared by all agents in queue order.
    int PathIterationsPerFrame = 4000;
    /// A destination set every frame is re-planned only once it has moved more than
    /// max(ReplanMinDistance, ReplanFraction * distance to it) since the last plan.
    float ReplanMinDistance = 0.5f;
    float ReplanFraction = 0.25f;
    /// How far around an agent created off the mesh, or a destination off the mesh, is searched
    /// for the nearest point on the mesh (half extents: horizontal, vertical).
    float SnapHorizontal = 10.0f;
    float SnapVertical = 10.0f;
    /// How far around itself an agent looks for neighbours to steer clear of, in its radii
    /// (the crowd keeps the nearest few it finds).
    float NeighbourQueryRadii = 4.0f;
    /// Edge of the cells the crowd files its members in for the neighbour search. A search takes
    /// the first 32 members it meets in the cells it covers, so in a packed crowd wide cells lose
    /// near neighbours; an agent wider than half a cell is filed in up to nine.
    float NeighbourGridCell = 1.5f;
    /// A standing agent looks for neighbours only as far as one could overlap it (its radius plus
    /// the widest agent's); off, it looks as far as a walker does.
    bool NarrowStandingQuery = true;
    /// Standing agents that touch nobody sit out the crowd's step (walkers still see them and
    /// keep clear) until they walk again or something comes to touch them.
    bool IdleStandingAgents = true;
    /// How deep a neighbour may overlap a standing agent that sits out the step (0: not at all).
    float IdleOverlapSlack = 0.001f;
    /// Obstacle avoidance quality: 0 = off, 1 = low (cheap, for big crowds), 2 = medium, 3 = high.
    int AvoidanceQuality = 1;
};

}  // namespace bc
