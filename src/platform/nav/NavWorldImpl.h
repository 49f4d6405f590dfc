#pragma once

// The navigation service's inner workings, shared by NavWorld.cpp (the façade), NavTiles.cpp
// (building the tiled mesh from sources), NavPlanner.cpp (path searches) and NavCrowd.cpp (the
// crowd's members and step). Included only by those files.

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bc {

class Transform;

namespace nav_detail {

/// Frees a Recast/Detour object with the library's own function.
template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, FreeWith<dtFreeNavMesh>>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, FreeWith<dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, FreeWith<dtFreeCrowd>>;
/// A tile's data as dtCreateNavMeshData made it, until the mesh takes it over.
using TileDataPtr = std::unique_ptr<unsigned char, FreeWith<dtFree>>;

// The crowd's path corridors hold 256 polygons; longer plans are cut and continued on the way.
constexpr int kMaxCorridorPolys = 250;
// Nodes of the planner's own A* pool: enough for a search across the largest arena we build.
constexpr int kPlannerNodes = 32768;
constexpr int kQueryNodes = 2048;
constexpr float kJoinRetrySeconds = 0.5f;
constexpr float kArrivalInset = 0.05f;
constexpr unsigned short kAllFlags = 0xffff;

struct Bounds {
    Vector3 min{INFINITY, INFINITY, INFINITY};
    Vector3 max{-INFINITY, -INFINITY, -INFINITY};
    bool Valid() const { return min.x <= max.x; }
    void Add(Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Add(const Bounds& b) {
        if (!b.Valid()) return;
        Add(b.min);
        Add(b.max);
    }
    bool OverlapsXZ(const float* bmin, const float* bmax) const {
        return Valid() && min.x <= bmax[0] && max.x >= bmin[0] && min.z <= bmax[2] && max.z >= bmin[2];
    }
};

/// What a source gave the mesh when it was last read: kept so that removing it rebuilds the
/// tiles it covered even after its object moved or died.
struct SourceSnapshot {
    NavMeshSource* source = nullptr;
    bool obstacle = false;
    unsigned char area = 0;  // Recast area id: our area + 1 (0 is "not walkable")
    std::vector<float> verts;  // world triangles, 9 floats each
    bool meshWinding = false;  // meshes may be wound either way
    Bounds bounds;
};

enum class PlanState { None, Queued, Valid, Failed };

// The fields every per-frame walk reads come first, within one cache line: in a large crowd most
// agents stand resting, and the walks over them touch nothing else.
struct alignas(64) AgentRecord {
    NavMeshAgent* agent = nullptr;
    // The agent's own transform (a component's object is its object for life).
    Transform* transform = nullptr;
    int crowdIndex = -1;
    // The crowd member's radius and height as its parameters hold them.
    float radius = 0.0f;
    float height = 0.0f;
    // Sitting out the crowd's step (see NavWorld::Impl::UpdateIdle); its crowd member is marked
    // off the mesh meanwhile, which the crowd skips but still counts as a neighbour. Only the
    // next UpdateIdle (or leaving the crowd) puts it back, whatever happened to it meanwhile.
    bool idle = false;
    // The wake pass brought it back for the crowd's coming step.
    bool wokenForStep = false;
    // It sat out the last step and nothing it is prepared from changed since (destination,
    // settings, parameters, velocity, plan): preparing it again would change nothing, and the
    // step leaves it where `restPos` says unless the wake pass or an obstacle moves it.
    bool resting = false;
    // FollowInPlace moved the corridor's target this frame.
    bool followed = false;
    // Where the agent last put its transform: a transform found elsewhere was moved by hand.
    Vector3 written{};
    // The crowd member's position while resting.
    Vector3 restPos{};

    uint32_t generation = 0;
    int filter = 0;
    bool hasDestination = false;
    Vector3 destination{};
    // The polygon the last destination was snapped onto: a chased target mostly stands on it
    // still, and the point over it snaps to the same place as a search would find.
    dtPolyRef destinationRef = 0;
    int destinationFilter = -1;
    // The destination the current plan was made for; re-planning waits until the destination
    // has moved far enough from it.
    bool planned = false;
    Vector3 plannedDestination{};
    PlanState plan = PlanState::None;
    bool hasPath = false;
    // The plan was cut at the corridor's capacity and must be continued before its end.
    bool continuation = false;
    float joinRetry = 0.0f;
    bool warnedOffMesh = false;

    /// Forgets the plan and the path (the destination stays): the next post-update plans afresh.
    void ForgetPlan() {
        planned = false;
        plan = PlanState::None;
        hasPath = false;
        continuation = false;
        resting = false;
    }
};
static_assert(offsetof(AgentRecord, restPos) + sizeof(Vector3) <= 64, "the walks' fields share one cache line");

/// A body driven by its transform that agents are kept out of.
struct ObstacleRecord {
    NavMeshObstacle* obstacle = nullptr;
    // Where its transform put it this frame, and its size then.
    Vector3 position{};
    float radius = 0.0f;
    float height = 0.0f;
};

/// An idle crowd member as the wake pass sees it.
struct IdleEntry {
    uint32_t slot : 31;
    // A resting agent found where it rests: the write-back passes it by unless the wake pass
    // or an obstacle moves it.
    uint32_t unlisted : 1;
    float pos[3];
    float radius;
};
static_assert(sizeof(IdleEntry) == 20, "the wake pass files many of these every frame");

/// A walking crowd member as the wake pass sees it.
struct WalkerEntry {
    float pos[3];
    float vel[3];
    float radius;
};

struct QueueEntry {
    int slot;
    uint32_t generation;
};

inline Vector3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }
inline void ToArr(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

inline std::string Describe(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", p.x, p.y, p.z);
    return buf;
}

inline unsigned short IncludeFlags(int areaMask) { return static_cast<unsigned short>(areaMask & kAllFlags); }

}  // namespace nav_detail

using namespace nav_detail;

// How agents get their paths. The crowd's own planner works through a queue of eight requests
// with a fixed hundred A* steps per frame for all agents together, and every requestMoveTarget
// throws away the search in progress. With destinations set every frame, long paths round a
// wall never finish. So the crowd only steers here: paths are planned by our own sliced A*
// (a large node pool, a per-frame budget, first come first served, never restarted by a new
// destination) and loaded into the agents' corridors. Between plans a moving destination is
// followed in place by sliding the corridor's target; a new plan is asked for only when the
// destination has moved far from the one planned for (see NavMeshSettings::ReplanMinDistance).
struct NavWorld::Impl {
    NavMeshSettings settings;
    std::vector<SourceSnapshot> sources;
    std::set<std::pair<int, int>> dirtyTiles;
    bool fullRebuildPending = false;

    NavMeshPtr mesh;
    NavQueryPtr query;    // sampling, snapping, small repairs
    NavQueryPtr planner;  // the long sliced A* searches
    CrowdPtr crowd;
    // The crowd's members, one array for its life (getEditableAgent(i) is &members[i]).
    dtCrowdAgent* crowdMembers = nullptr;
    int crowdCapacity = 0;
    int tilesBuilt = 0;
    uint64_t pathSearches = 0;
    rcContext ctx{false};

    std::vector<AgentRecord> agents;
    std::vector<int> freeSlots;
    std::vector<ObstacleRecord> obstacles;
    std::vector<int> freeObstacleSlots;
    uint32_t nextGeneration = 1;
    std::deque<QueueEntry> planQueue;
    int searchSlot = -1;
    uint32_t searchGeneration = 0;
    Vector3 searchTarget{};
    dtPolyRef searchTargetRef = 0;
    std::vector<int> filterMasks{-1};  // crowd filter index -> area mask

    // Destinations snapped this frame: a crowd chasing one target asks for the same point often.
    struct SnapEntry {
        Vector3 point;
        int filter;
        dtPolyRef ref;
        Vector3 snapped;
    };
    std::vector<SnapEntry> snapCache;
    size_t snapCacheNext = 0;
    std::vector<dtPolyRef> scratch;
    // The crowd's idle and walking members as the preparing walk left them, for the wake pass.
    std::vector<IdleEntry> idleFound;
    std::vector<WalkerEntry> walkers;
    // The agents the write-back visits, in slot order: all but those resting undisturbed. The
    // resting ones the wake pass or an obstacle disturbs join them from `disturbed`.
    std::vector<int> writeList;
    std::vector<int> disturbed;
    std::vector<int> writeMerged;
    // Idle agents filed by ground cell for the wake pass: those whose cell hashes to bucket b
    // are idleSorted[idleBucketStart[b] .. idleBucketStart[b + 1]).
    std::vector<IdleEntry> idleSorted;
    std::vector<int> idleBucketStart;
    std::vector<uint32_t> idleBucketOf;
    std::vector<int> idleFill;
    uint32_t frameCounter = 0;
    // The largest radius among the crowd's members this frame.
    float widestAgentRadius = 0.0f;
    // Agents joined or left the crowd, or a member's radius changed, since the widest radius
    // was last found; and how many agents the last preparing walk found out of the crowd (they
    // retry joining). With neither, the joining walk has nothing to do.
    bool membersChanged = true;
    int outsideCrowd = 0;
    // Everything any tile ever covered since the mesh was made: caps how wide a search may grow.
    Bounds meshBounds;
    std::vector<dtPolyRef> searchResult;
    std::vector<dtPolyRef> searchRoom;

    ~Impl() { DestroyMesh(); }

    float TileWorldSize() const { return static_cast<float>(settings.TileSizeCells) * settings.CellSize; }

    // Tiles (NavTiles.cpp): sources, the mesh and its tiles.
    void DestroyMesh();

    // Paths (NavPlanner.cpp): snapping, the plan queue and the sliced search.
    /// Drops the search in flight (its polygons or crowd are about to go); its agent plans again.
    void AbandonSearch();

    static SourceSnapshot Snapshot(NavMeshSource& source);

    void MarkDirty(const Bounds& b);

    SourceSnapshot* FindSource(NavMeshSource& source);

    bool CreateMesh();

    /// Builds the data of one tile from the sources overlapping it; null when it holds no ground.
    /// Reads only the sources and the settings: several threads may build tiles at once, each
    /// with a context of its own.
    TileDataPtr BuildTileData(rcContext& context, int tx, int tz, int& dataSize) const;

    /// Puts a tile's built data (null: none) into the mesh, which then owns it.
    void AddTile(int tx, int tz, TileDataPtr data, int dataSize);

    void BuildTile(int tx, int tz);

    int TileCount() const;

    void BuildAll();

    /// Rebuilds up to `maxTiles` dirty tiles (all when 0); the rest wait for the next call.
    void RebuildDirty(int maxTiles);

    // Crowd (NavCrowd.cpp): members, steering and the per-frame step.
    void DestroyCrowd();
    void SetupAvoidance();

    void CreateCrowd(int capacity);

    int FilterFor(int areaMask);

    const dtQueryFilter* Filter(int index) const {
        static dtQueryFilter fallback;
        if (crowd) return crowd->getFilter(index);
        fallback.setIncludeFlags(IncludeFlags(filterMasks[static_cast<size_t>(index)]));
        return &fallback;
    }

    dtCrowdAgentParams ParamsFor(const AgentRecord& r) const;

    bool Snap(Vector3 point, float horizontal, float vertical, int filter, dtPolyRef& ref, Vector3& out);

    /// Snaps a destination: points already snapped this frame come from the cache, a point over
    /// `hint` (the polygon of the agent's last destination) onto it, any other by a search.
    bool SnapCached(Vector3 point, int filter, dtPolyRef& ref, Vector3& out, dtPolyRef hint = 0);

    /// Snaps onto `ref` alone when the point stands over it within the climb height (where no
    /// other polygon can be nearer); false when a search is needed.
    bool SnapOnto(dtPolyRef ref, Vector3 point, int filter, Vector3& out) const;

    void TryJoin(int slot);

    void GrowCrowd();

    void LeaveCrowd(AgentRecord& r);
    /// What the agent's Velocity() answers: the crowd member's velocity, zero out of the crowd.
    /// Kept on the component, which its callers hold at hand anyway.
    static void KeepVelocity(AgentRecord& r, Vector3 velocity) { r.agent->_velocity = velocity; }
    /// What the agent's Destination() answers, kept on the component beside the velocity.
    static void KeepDestination(AgentRecord& r, Vector3 destination) {
        r.hasDestination = true;
        r.destination = destination;
        r.agent->_hasDestination = true;
        r.agent->_destination = destination;
    }
    static void DropDestination(AgentRecord& r) {
        r.hasDestination = false;
        r.agent->_hasDestination = false;
    }
    /// Drops the destination with the plan and stops the crowd member's move target.
    void ForgetDestination(AgentRecord& r) {
        DropDestination(r);
        ++r.agent->_destinationChanges;
        r.ForgetPlan();
        if (CrowdAgent(r)) crowd->resetMoveTarget(r.crowdIndex);
    }

    dtCrowdAgent* CrowdAgent(const AgentRecord& r) const {
        return r.crowdIndex >= 0 && crowdMembers ? crowdMembers + r.crowdIndex : nullptr;
    }

    void Enqueue(int slot);

    bool Waiting(const AgentRecord& r) const {
        if (r.plan == PlanState::Queued) return true;
        const dtCrowdAgent* ag = CrowdAgent(r);
        return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                      ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                      ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
    }

    float ReplanDistance(const AgentRecord& r, const dtCrowdAgent& ag) const {
        const float far = Vector3::Distance(ToVec(ag.npos), r.plannedDestination);
        return std::max(settings.ReplanMinDistance, settings.ReplanFraction * far);
    }

    dtPolyRef AgentPoly(const AgentRecord& r, const dtCrowdAgent& ag, float* pos);

    void ApplyPath(AgentRecord& r, dtCrowdAgent& ag, const std::vector<dtPolyRef>& found, bool reachedGoal);

    void FailPlan(AgentRecord& r);

    bool SearchStillWanted() const;

    void RunPlanner();

    /// Length of the walk still ahead: exact while the corners reach the end of the path.
    static float CornerDistance(const dtCrowdAgent& ag, bool& reachesEnd) {
        float d = 0.0f;
        const float* prev = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            d += dtVdist(prev, &ag.cornerVerts[i * 3]);
            prev = &ag.cornerVerts[i * 3];
        }
        reachesEnd = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!reachesEnd) d += dtVdist(prev, ag.corridor.getTarget());
        return d;
    }

    void FollowInPlace(AgentRecord& r, dtCrowdAgent& ag);

    void PrepareAgent(AgentRecord& r, dtCrowdAgent& ag);

    /// Whether a standing agent may sit out the crowd's step: it stands at its destination with
    /// nothing to plan, brake or follow.
    bool MayIdle(const AgentRecord& r, const dtCrowdAgent& ag) const;
    /// Lets an agent that stands and touches nobody sit out the crowd's step, and brings back one
    /// that may no longer (it walks, its plan changed, something touched it).
    void UpdateIdle(AgentRecord& r, dtCrowdAgent& ag);
    /// Files a prepared crowd member for the wake pass: idle, or walking.
    void NoteForWake(int slot, const AgentRecord& r, const dtCrowdAgent& ag);
    /// Before the crowd's step: idle agents an active member overlaps, or may touch in this
    /// step, take part in it again.
    void WakeTouchedIdlers(float dt);

    void WriteBack(AgentRecord& r, float dt);
    /// After the crowd's step: pushes out of obstacles, writes the place back, keeps the velocity.
    void FinishStep(AgentRecord& r, bool anyObstacle, float dt);

    /// Where every obstacle's transform puts it this frame, and how large it is; false when
    /// there is none.
    bool SyncObstacles();

    /// Whether a resting agent is inside an obstacle (and would be pushed out).
    bool InsideObstacle(const IdleEntry& e) const;
    /// Moves an agent inside an obstacle after the crowd's step out of it along the mesh.
    void PushOutOfObstacles(AgentRecord& r, dtCrowdAgent& ag);

    void Step(float dt);
};

}  // namespace bc
